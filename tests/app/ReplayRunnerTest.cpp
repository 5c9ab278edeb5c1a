/*
 * Plays short touch scripts through ReplayRunner and checks what each frame saw and what was
 * captured from it. A Probe component in a small registered scene journals the first touch and
 * remembers its frame number, which shows that input arrives before a frame's update and dumps are
 * taken after it. The other tests cover the length of a run, the options it refuses, stopping
 * early, and the files and pictures it produces. Frames count from 0, so a run needs an engine
 * that has not stepped yet.
 */
#include "app/ReplayRunner.h"

#include "platform/Component.h"
#include "platform/Error.h"
#include "platform/TemplateBuild.h"
#include "platform/backend/headless/ScriptedInput.h"
#include "support/Replay.h"

#include <fstream>
#include <gmock/gmock.h>
#include <limits>
#include <sstream>

namespace {

// Journals what the input shows it in each Update, and dumps the frame it last saw.
class Probe : public platform::Component {
public:
    void WriteState(nlohmann::json& state) const override { state["SeenInFrame"] = _seenInFrame; }

protected:
    void Update() override {
        // During an Update the clock already counts the running frame, so frame 2 reads 3 and is
        // stored as 2. This comes before the early return below, so frames without a touch are
        // noted as well.
        _seenInFrame = static_cast<long long>(Engine().Clock().FrameCount()) - 1;
        const platform::Input& input = Engine().Input();
        if (input.TouchCount() == 0) return;
        const platform::Touch& touch = input.GetTouch(0);
        Engine().Journal().Record(
            "Touch", &Object(),
            {{"phase", static_cast<int>(touch.phase)}, {"x", touch.position.x}, {"y", touch.position.y}});
    }

private:
    // Stays -1 until the first Update, which no real frame number can be.
    long long _seenInFrame = -1;
};

// Frames 3 and 5 have no step, so a finger that is down should be reported there as stationary.
// The last step gives no position and leaves the finger where it was, at x 150.
constexpr const char* Taps = R"({"frameTime": 0.05, "screen": [640, 360], "steps": [
    {"frame": 2, "touches": [{"id": 0, "phase": "began", "x": 100, "y": 200}]},
    {"frame": 4, "touches": [{"id": 0, "phase": "moved", "x": 150, "y": 200}]},
    {"frame": 6, "touches": [{"id": 0, "phase": "ended"}]}]})";

class ReplayRunnerTest : public ReplayTest {
protected:
    ReplayRunnerTest() {
        // The component type and the scene have to be registered before a replay asks for
        // "Probed", so the fixture does both up front.
        engine->Registry().Register<Probe>("Probe");
        engine->Scenes().Register("Probed", [](platform::TemplateBuild& build) {
            auto node = std::make_shared<const nlohmann::json>(
                nlohmann::json::parse(R"({"name": "Probe", "components": [{"type": "Probe"}]})"));
            build.Build({node, "test", ""}, nullptr);
        });
    }

    static platform::ScriptedInput Script(const char* json = Taps) {
        return platform::ScriptedInput::Parse(nlohmann::json::parse(json));
    }
    platform::TemporaryFolder output{"armory-forge-replay"};
};

TEST_F(ReplayRunnerTest, EachFrameGetsItsInputBeforeItsStepAndIsCapturedAfterIt) {
    // The dumps are asked for in reverse, 4 before 2, so the checks below also prove that the
    // runner sorts them.
    const ReplayResult run =
        Play(nlohmann::json::parse(Taps), ReplayOptions().InScene("Probed").ForFrames(8).DumpAt(4).DumpAt(2));

    EXPECT_EQ(run.frames, 8u);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(engine->ScreenSize(), glm::ivec2(640, 360));
    // Input for frame 2 is seen in frame 2: the finger is down from then until its end in frame 6.
    std::vector<std::tuple<long long, int, float>> touches;
    for (const nlohmann::json& entry : EventsNamed(run, "Touch"))
        touches.emplace_back(entry["frame"], entry["phase"], entry["x"]);
    using Phase = platform::TouchPhase;
    // The frame in which the finger lifts still reports a touch, with phase Ended. Frame 7 also
    // runs but adds no entry, because the touch is gone by then.
    EXPECT_THAT(touches, ::testing::ElementsAre(std::tuple{2, int(Phase::Began), 100.f},
                                                std::tuple{3, int(Phase::Stationary), 100.f},
                                                std::tuple{4, int(Phase::Moved), 150.f},
                                                std::tuple{5, int(Phase::Stationary), 150.f},
                                                std::tuple{6, int(Phase::Ended), 150.f}));
    // Dumps come in frame order, each after its frame's Update.
    ASSERT_EQ(run.dumps.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint64_t frame = i == 0 ? 2 : 4;
        EXPECT_EQ(run.dumps[i].frame, frame);
        EXPECT_EQ(run.dumps[i].scene["frame"], frame);
        EXPECT_EQ(run.dumps[i].scene["scene"], "Probed");
        // The probe's own frame number must equal the dump's. A dump taken before the update would
        // still hold the number of the frame before.
        EXPECT_EQ((*FindDumpedState(run.dumps[i].scene, "Probe", "Probe"))["SeenInFrame"], frame);
    }
    EXPECT_EQ(EventNames(run).front(), "SceneLoaded");
    EXPECT_EQ(run.events.front()["frame"], 0);
}

TEST_F(ReplayRunnerTest, ScreenshotsAreDrawnBetweenFramesRightAfterTheirOwn) {
    const platform::ScriptedInput script = Script();
    std::vector<std::uint64_t> drawnAfter;
    // The drawing callback notes when it is called instead of drawing the scene. Frame 3 is
    // requested before frame 0, yet the pictures must come in frame order.
    ReplayRunner runner(*engine, script,
                        ReplayOptions().InScene("Probed").ForFrames(5).ScreenshotAt(3).ScreenshotAt(0),
                        [&](platform::Engine& e) {
                            EXPECT_FALSE(e.InFrame());
                            drawnAfter.push_back(e.Clock().FrameCount());
                            return platform::Image(2, 1, {10, 20, 30, 255});
                        });
    const ReplayResult run = runner.Run();
    EXPECT_THAT(drawnAfter, ::testing::ElementsAre(1u, 4u)); // steps done when frames 0 and 3 are drawn
    ASSERT_EQ(run.screenshots.size(), 2u);
    EXPECT_EQ(run.screenshots[1].frame, 3u);
    EXPECT_EQ(run.screenshots[1].image.width, 2);
}

TEST_F(ReplayRunnerTest, RunsToTheLastStepAndATailUnlessToldHowLong) {
    const platform::ScriptedInput script = Script(); // last step in frame 6, 20 frames a second
    // Steps up to frame 6 need 7 frames, 0 to 6, and the tail adds one second, 20 frames of 0.05
    // s, giving 27.
    EXPECT_EQ(ReplayRunner(*engine, script, {}).FrameCount(), 7u + 20u);
    // A capture beyond the tail lengthens the run: frame 100 exists only if 101 frames are run. An
    // explicit count, as in the next check, wins even over the script's own later steps.
    EXPECT_EQ(ReplayRunner(*engine, script, ReplayOptions().DumpAt(100)).FrameCount(), 101u);
    EXPECT_EQ(ReplayRunner(*engine, script, ReplayOptions().ForFrames(3)).FrameCount(), 3u);
    // With no steps the run still has one frame before its tail, which is 45 frames when the
    // script sets no frame time.
    EXPECT_EQ(ReplayRunner(*engine, Script(R"({"steps": []})"), {}).FrameCount(), 1u + 45u);
}

TEST_F(ReplayRunnerTest, RefusesCapturesItCannotTake) {
    const platform::ScriptedInput script = Script();
    struct Case {
        ReplayOptions options;
        const char* says;
    };
    // Ten frames end at frame 9, so a dump at 10 is one too late, and the message must name that
    // dump and not the valid one at 3. The largest 64-bit frame number is included because adding
    // one to it wraps to 0, which would make the run look short instead of too long.
    const Case cases[] = {
        {ReplayOptions().ForFrames(10).DumpAt(3).DumpAt(10, "late.json"),
         "the dump at frame 10 (late.json) comes after the run's last frame, 9"},
        {ReplayOptions().ForFrames(0).DumpAt(0), "it runs no frames"},
        {ReplayOptions().ScreenshotAt(3), "nothing to draw them with"},
        {ReplayOptions().ForFrames(10'000'001), "A replay runs at most 10000000 frames, not 10000001"},
        {ReplayOptions().DumpAt(10'000'000),
         "the dump at frame 10000000 is beyond the last frame a run may have, 9999999"},
        {ReplayOptions().DumpAt(std::numeric_limits<std::uint64_t>::max()), "is beyond the last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            // Only constructed, never run: bad options have to be refused before a single frame is
            // played.
            ReplayRunner(*engine, script, c.options);
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.says));
        }
    }
    // One step is enough to move the clock off 0, after which the script's frame numbers would no
    // longer match the engine's.
    Step();
    EXPECT_THROW(ReplayRunner(*engine, script, {}).Run(),
                 platform::Error); // its frames would not count from 0
}

TEST_F(ReplayRunnerTest, AskedToStopItEndsBetweenFramesAndStillWritesItsEvents) {
    const auto events = output.Path() / "events.jsonl";
    const platform::ScriptedInput script = Script();
    // The condition holds once four frames are done, so frames 0 to 3 are played and the other 96
    // are not.
    ReplayRunner runner(*engine, script,
                        ReplayOptions().InScene("Probed").ForFrames(100).EventsTo(events).StopWhen(
                            [this] { return engine->Clock().FrameCount() == 4; }));
    const ReplayResult run = runner.Run();
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.frames, 4u);
    EXPECT_EQ(engine->Clock().FrameCount(), 4u);
    std::ifstream eventsFile(events);
    std::size_t lines = 0;
    for (std::string line; std::getline(eventsFile, line);) ++lines;
    // The file has one line per event, so equal counts show that stopping early lost none of them.
    EXPECT_EQ(lines, run.events.size());
}

TEST_F(ReplayRunnerTest, WritesDumpsAndEventsToTheirFiles) {
    const auto dump = output.Path() / "dump.json";
    const auto events = output.Path() / "events.jsonl";
    const ReplayResult run =
        Play(nlohmann::json::parse(Taps),
             ReplayOptions().InScene("Probed").ForFrames(8).DumpAt(5, dump).EventsTo(events));
    // A dump given a path goes to its file and is not kept in the result, unlike the events, which
    // are compared in both places below.
    EXPECT_TRUE(run.dumps.empty());

    std::ifstream dumpFile(dump);
    const nlohmann::json written = nlohmann::json::parse(dumpFile);
    EXPECT_EQ(written["frame"], 5);
    EXPECT_TRUE(FindDumpedObject(written, "Probe"));

    std::ifstream eventsFile(events);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(eventsFile, line);) lines.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(lines, run.events);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              nlohmann::json::parse(
                  R"({"frame": 0, "time": 0.0, "event": "SceneLoaded", "object": null, "scene": "Probed"})"));
}

TEST_F(ReplayRunnerTest, AnUnwritableFileIsNamed) {
    // The parent folder is left out on purpose, so the file cannot be opened, and the error has to
    // contain the full path.
    const auto nowhere = output.Path() / "missing-folder" / "dump.json";
    try {
        Play(nlohmann::json::parse(Taps), ReplayOptions().InScene("Probed").ForFrames(2).DumpAt(1, nowhere));
        ADD_FAILURE() << "wrote into a folder that is not there";
    } catch (const platform::Error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(nowhere.string()));
    }
}

TEST_F(ReplayRunnerTest, AScreenshotOfTheStartSceneHasTheReplaysSize) {
    // No scene is named, so the run begins in the start scene, and the picture's size comes from
    // the script's screen entry.
    const ReplayResult run = Play(nlohmann::json::parse(R"({"screen": [320, 180], "steps": []})"),
                                  ReplayOptions().ForFrames(2).ScreenshotAt(1));
    ASSERT_EQ(run.screenshots.size(), 1u);
    EXPECT_EQ(run.screenshots[0].image.width, 320);
    EXPECT_EQ(run.screenshots[0].image.height, 180);
    EXPECT_EQ(EventsNamed(run, "SceneLoaded").at(0)["scene"], StartSceneName);
}

} // namespace
