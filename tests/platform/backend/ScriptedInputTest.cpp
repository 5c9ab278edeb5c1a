/*
 * Checks scripts of touches, back key, acceleration and hover that are replayed into the engine
 * frame by frame. Parse or Load turns JSON into a ScriptedInput; Replay applies it to the engine's
 * input before each step, and a recorder component writes down what game code sees in its Update.
 * The expected lists of strings therefore test parsing, timing and the engine's own touch handling
 * together. Other tests feed in faulty scripts and check that the error names the file, the field
 * and the problem, and that values exactly on the limits are accepted.
 */
#include "platform/backend/headless/ScriptedInput.h"

#include "platform/Component.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "support/EngineFixture.h"
#include "support/TouchPhaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// What the game's code sees in its Update, frame by frame.
class InputRecorder : public Component {
public:
    // One entry for each Update, so with the recorder made before the first step the index is the
    // frame number.
    std::vector<std::string> frames;

protected:
    // Builds one line from the touches, back key, acceleration and hover, in that order. The
    // spaces are part of the format: touches and the back key end with one and hover starts with
    // one, and the expected strings must match them exactly. Positions are cut to whole pixels.
    void Update() override {
        const Input& input = Engine().Input();
        std::string text;
        for (const Touch& touch : input.Touches())
            text += std::to_string(touch.fingerId) + PhaseName(touch.phase) + "@" +
                    std::to_string(static_cast<int>(touch.position.x)) + "," +
                    std::to_string(static_cast<int>(touch.position.y)) + " ";
        if (input.BackPressed()) text += "back ";
        // (0, 0, -1) is taken as the resting value and leaves no text. Only y is written, with the
        // six decimals of std::to_string, so -2.5 reads -2.500000.
        if (input.Acceleration() != glm::vec3(0, 0, -1))
            text += "accel=" + std::to_string(input.Acceleration().y);
        if (input.HoverPosition())
            text += " hover@" + std::to_string(static_cast<int>(input.HoverPosition()->x));
        // Quiet frames are stored too, as empty strings; skipping them would shift the later
        // entries.
        frames.push_back(text);
    }
};

class ScriptedInputTest : public EngineTest {
protected:
    // Steps the engine through the script's frames and a couple beyond, as the replay does.
    std::vector<std::string> Replay(const ScriptedInput& script) {
        auto& recorder = engine->CreateObject("Recorder").AddComponent<InputRecorder>();
        // Set before the first step, so the recorder never runs with another screen size.
        engine->SetScreenSize(script.ScreenSize());
        // Runs one frame past the script's last one, to show what stays and what ends after it. A
        // script ending at frame 3 gives five entries, for frames 0 to 4.
        while (engine->Clock().FrameCount() <= script.LastFrame() + 1) {
            // The input has to be applied before the step, because the recorder's Update reads it
            // during that step.
            script.Apply(engine->Clock().FrameCount(), engine->Input());
            engine->Step(script.FrameTime());
        }
        return recorder.frames;
    }
};

TEST_F(ScriptedInputTest, AHoveringMouseStaysUntilTheNextHoverStep) {
    const ScriptedInput script = ScriptedInput::Parse(nlohmann::json::parse(R"({
        "steps": [{"frame": 1, "hover": [640, 360]}, {"frame": 3, "hover": null}]})"));
    // Frame 2 has no step of its own and still hovers; the null at frame 3 ends it in that same
    // frame.
    EXPECT_EQ(Replay(script), (std::vector<std::string>{"", " hover@640", " hover@640", "", ""}));
}

TEST_F(ScriptedInputTest, ReplaysFingersBackKeyAndAccelerometer) {
    const ScriptedInput script = ScriptedInput::Parse(nlohmann::json::parse(R"({
        "frameTime": 0.0222, "screen": [1280, 720],
        "steps": [
            {"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 400, "y": 300}]},
            {"frame": 2, "touches": [{"id": 0, "phase": "moved", "x": 420, "y": 310},
                                     {"id": 1, "phase": "began", "x": 10, "y": 20}]},
            {"frame": 4, "touches": [{"id": 0, "phase": "ended", "x": 430, "y": 310},
                                     {"id": 1, "phase": "canceled"}]},
            {"frame": 5, "back": true},
            {"frame": 6, "touches": [{"id": 0, "phase": "began", "x": 1, "y": 2},
                                     {"id": 0, "phase": "ended"}]},
            {"frame": 6, "accel": [0, -2.5, 0]}
        ]})"));
    EXPECT_FLOAT_EQ(script.FrameTime(), 0.0222f);
    EXPECT_EQ(script.ScreenSize(), glm::ivec2(1280, 720));
    // The frame of the last step, not the number of steps: there are six steps here, and two of
    // them share frame 6.
    EXPECT_EQ(script.LastFrame(), 6u);

    // A finger without a step of its own is stationary, and one canceled without a position keeps
    // its last, 10,20. Began and ended in the same frame are spread over frames 6 and 7, so the
    // game sees both. The back key lasts one frame, while the acceleration stays.
    EXPECT_EQ(Replay(script), (std::vector<std::string>{
                                  "0Began@400,300 ",
                                  "0Stationary@400,300 ",
                                  "0Moved@420,310 1Began@10,20 ",
                                  "0Stationary@420,310 1Stationary@10,20 ",
                                  "0Ended@430,310 1Canceled@10,20 ",
                                  "back ",
                                  "0Began@1,2 accel=-2.500000",
                                  "0Ended@1,2 accel=-2.500000",
                              }));
    // The script's frame time reaches the engine's clock as the length of the last step.
    EXPECT_FLOAT_EQ(engine->Clock().UnscaledDeltaTime(), 0.0222f);
}

TEST_F(ScriptedInputTest, LoadsAFileWithDefaults) {
    const std::filesystem::path file = dataFolder.Path() / "tap.json";
    ASSERT_TRUE(RealFileSystem().WriteFileAtomic(
        file, R"({"steps": [{"frame": 1, "touches": [{"id": 2, "phase": "began", "x": 5, "y": 5}]}]})"));
    const ScriptedInput script = ScriptedInput::Load(file);
    // The file gives neither a frame time nor a screen, so both of these are the defaults.
    EXPECT_FLOAT_EQ(script.FrameTime(), 1.f / 45.f);
    EXPECT_EQ(script.ScreenSize(), glm::ivec2(1280, 720));
    // The finger is never lifted, so it is still down, and stationary, in the frame after the
    // script's end.
    EXPECT_EQ(Replay(script), (std::vector<std::string>{"", "2Began@5,5 ", "2Stationary@5,5 "}));
}

TEST(ScriptedInput, BadScriptsNameTheStepAndTheProblem) {
    // A script, the JSON pointer the error must carry, and a piece of text its problem must
    // contain. An empty pointer means the whole document.
    struct Case {
        const char* script;
        const char* pointer;
        const char* problem;
    };
    // Several numbers are picked for what they do to a type: 9223372036854775808 is one more than
    // a signed 64-bit integer holds, 18446744073709551616 one more than an unsigned one,
    // 4294967296 would become finger 0 if cut to 32 bits, and 1e39 is beyond a float. The finger
    // cases show that Parse follows which fingers are down from step to step.
    const std::vector<Case> cases = {
        {R"([])", "", "expected an object"},
        {R"({"frames": []})", "/frames", "unknown field 'frames'"},
        {R"({"frameTime": 0})", "/frameTime", "expected a number from 0.001 to 1, not 0"},
        // Time that never moves or leaps past everything; a screen that wraps round to one pixel.
        {R"({"frameTime": 1e-45})", "/frameTime", "from 0.001 to 1, not 1e-45"},
        {R"({"frameTime": 1e308})", "/frameTime", "from 0.001 to 1"},
        {R"({"screen": [1280]})", "/screen", "a width and a height"},
        {R"({"screen": [0, 720], "steps": []})", "/screen/0", "from 1 to 8192"},
        {R"({"screen": [1e10, 720], "steps": []})", "/screen/0", "from 1 to 8192"},
        {R"({"screen": [1280, 8193], "steps": []})", "/screen/1", "from 1 to 8192"},
        {R"({"screen": [1280.5, 720], "steps": []})", "/screen/0", "whole pixels"},
        {R"({})", "/steps", "array of steps"},
        {R"({"steps": [3]})", "/steps/0", "step 0: expected an object"},
        {R"({"steps": [{"back": true}]})", "/steps/0/frame", "missing the frame"},
        {R"({"steps": [{"frame": -1}]})", "/steps/0/frame", "whole number from 0 to 9999999, not -1"},
        // Counts that would run for ever, unsigned and beyond any integer alike.
        {R"({"steps": [{"frame": 10000000}]})", "/steps/0/frame", "from 0 to 9999999"},
        {R"({"steps": [{"frame": 9223372036854775808}]})", "/steps/0/frame", "from 0 to 9999999"},
        {R"({"steps": [{"frame": 18446744073709551616}]})", "/steps/0/frame", "from 0 to 9999999"},
        {R"({"steps": [{"frame": 1.5}]})", "/steps/0/frame", "whole number"},
        {R"({"steps": [{"frame": 9}, {"frame": 3}]})", "/steps/1/frame",
         "step 1 (frame 3): comes before frame 9"},
        {R"({"steps": [{"frame": 0, "tap": true}]})", "/steps/0/tap", "unknown field 'tap'"},
        {R"({"steps": [{"frame": 0, "back": 1}]})", "/steps/0/back", "true or false"},
        {R"({"steps": [{"frame": 0, "accel": [0, "g", 0]}]})", "/steps/0/accel/1", "expected a number"},
        {R"({"steps": [{"frame": 0, "hover": [1]}]})", "/steps/0/hover", "expected an array of 2 numbers"},
        {R"({"steps": [{"frame": 0, "accel": [0, 0, 1e39]}]})", "/steps/0/accel/2", "from -1000 to 1000"},
        {R"({"steps": [{"frame": 0, "touches": {}}]})", "/steps/0/touches", "array of touches"},
        {R"({"steps": [{"frame": 2, "touches": [{"id": 0, "phase": "tap", "x": 1, "y": 1}]}]})",
         "/steps/0/touches/0/phase", "step 0 (frame 2): unknown phase \"tap\""},
        {R"({"steps": [{"frame": 0, "touches": [{"phase": "began", "x": 1, "y": 1}]}]})",
         "/steps/0/touches/0/id", "missing the finger id"},
        // An id past the int range is no other finger in disguise.
        {R"({"steps": [{"frame": 3, "touches": [{"id": 4294967296, "phase": "began", "x": 1, "y": 1}]}]})",
         "/steps/0/touches/0/id",
         "step 0 (frame 3): expected a whole number from 0 to 2147483647, not 4294967296"},
        {R"({"steps": [{"frame": 0, "touches": [{"id": -1, "phase": "began", "x": 1, "y": 1}]}]})",
         "/steps/0/touches/0/id", "from 0 to 2147483647"},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 1e308, "y": 1}]}]})",
         "/steps/0/touches/0/x", "from -1000000 to 1000000"},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 1}]}]})",
         "/steps/0/touches/0", "both \"x\" and \"y\""},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "began"}]}]})", "/steps/0/touches/0",
         "needs \"x\" and \"y\""},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "moved", "x": 1, "y": 1}]}]})",
         "/steps/0/touches/0/phase", "finger 0 is not down"},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 1, "y": 1}]},
                       {"frame": 5, "touches": [{"id": 0, "phase": "began", "x": 1, "y": 1}]}]})",
         "/steps/1/touches/0/phase", "step 1 (frame 5): finger 0 is already down"},
        {R"({"steps": [{"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 1, "y": 1}]},
                       {"frame": 1, "touches": [{"id": 0, "phase": "ended"}]},
                       {"frame": 2, "touches": [{"id": 0, "phase": "canceled"}]}]})",
         "/steps/2/touches/0/phase", "finger 0 is not down"},
        {R"({"calendar": "2026-07-15", "steps": []})", "/calendar", "expected {"},
        {R"({"calendar": {"local": "2026-02-30T12:00:00"}, "steps": []})", "/calendar/local",
         "local date and time"},
        {R"({"calendar": {"local": "2026-07-15 12:00"}, "steps": []})", "/calendar/local",
         "local date and time"},
        {R"({"calendar": {"utcOffsetMinutes": 60}, "steps": []})", "/calendar/local", "local date and time"},
        {R"({"calendar": {"local": "2026-07-15T12:00:00", "utcOffsetMinutes": 900}, "steps": []})",
         "/calendar/utcOffsetMinutes", "from -720 to 840"},
        {R"({"calendar": {"local": "2026-07-15T12:00:00", "zone": "CET"}, "steps": []})", "/calendar/zone",
         "unknown field 'zone'"},
    };
    for (const Case& c : cases) {
        try {
            // The scripts are well-formed JSON, so the refusal has to come from ScriptedInput. The
            // second argument is the name that the error must report as its file.
            ScriptedInput::Parse(nlohmann::json::parse(c.script), "replay.json");
            // Records the failure without stopping, so one accepted script does not hide the
            // results of the others.
            ADD_FAILURE() << "accepted " << c.script;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), "replay.json");
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
            // Only a part of the message is compared, so the wording around it may change; the
            // pointer above must match in full.
            EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
        }
    }
}

TEST(ScriptedInput, ValuesAtTheirBoundsAreTaken) {
    // Whole numbers written as 8192.0 and 1e6 count as whole, and 2147483647 is the largest finger
    // id an int can hold. The script is only parsed: replaying it would take ten million steps.
    const ScriptedInput script = ScriptedInput::Parse(nlohmann::json::parse(R"({
        "frameTime": 0.001, "screen": [8192.0, 1],
        "steps": [{"frame": 9999999, "touches": [{"id": 2147483647, "phase": "began", "x": -1000000, "y": 1e6}],
                   "accel": [-1000, 0, 1000]}]})"));
    EXPECT_FLOAT_EQ(script.FrameTime(), 0.001f);
    EXPECT_EQ(script.ScreenSize(), glm::ivec2(8192, 1));
    EXPECT_EQ(script.LastFrame(), 9'999'999u);
    // The upper end of the frame time, in a script whose list of steps is empty, which is allowed.
    EXPECT_FLOAT_EQ(
        ScriptedInput::Parse(nlohmann::json::parse(R"({"frameTime": 1, "steps": []})")).FrameTime(), 1.f);
}

TEST(ScriptedInput, ACalendarSetsTheDevicesLocalTimeAndOffset) {
    using namespace std::chrono;
    const ScriptedInput script = ScriptedInput::Parse(nlohmann::json::parse(
        R"({"calendar": {"local": "2026-07-15T12:30:00", "utcOffsetMinutes": 120}, "steps": []})"));
    // Must come before the lines below, which look inside the calendar and need it to be present.
    ASSERT_TRUE(script.Calendar());
    // The offset is taken away from the local time to get UTC: 12:30 less 120 minutes is 10:30 on
    // the same day.
    EXPECT_EQ(script.Calendar()->utc, sys_days{year{2026} / 7 / 15} + hours(10) + minutes(30));
    EXPECT_EQ(script.Calendar()->localOffset, hours(2));
    // Without a calendar field the result is empty, not some default time.
    EXPECT_FALSE(ScriptedInput::Parse(nlohmann::json::parse(R"({"steps": []})")).Calendar());
}

TEST(ScriptedInput, UnreadableFilesAreContentErrors) {
    TemporaryFolder folder("scripted-input-test");
    // A file that cannot be read raises the same kind of error as one with bad content, so a
    // caller needs to catch only ContentError.
    EXPECT_THROW(ScriptedInput::Load(folder.Path() / "missing.json"), ContentError);
    // The text stops inside the array after 11 characters, so the parser runs out of input at
    // column 12, the place expected below.
    ASSERT_TRUE(RealFileSystem().WriteFileAtomic(folder.Path() / "broken.json", R"({"steps": [)"));
    try {
        ScriptedInput::Load(folder.Path() / "broken.json");
        ADD_FAILURE() << "accepted broken JSON";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("broken.json"), std::string::npos) << error.what();
        // Where the parser gave up, as for content files.
        EXPECT_NE(error.Problem().find("line 1, column 12"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace platform
