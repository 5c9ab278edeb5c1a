/*
 * Checks what the engine's journal writes down, when it stamps it and what it refuses. Entries
 * come from direct Record calls, from a component's Update and from scene loads; each is stored
 * and also sent to the Recorded event. The tests then compare entries as JSON, so field names and
 * null objects are part of what is checked. Frame numbers count from 0, and between two Steps an
 * entry carries the number of the frame about to start.
 */
#include "platform/EventJournal.h"

#include "platform/Component.h"
#include "platform/Error.h"
#include "platform/TemplateBuild.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

namespace platform {
namespace {

// Records "Tick" in its object's name on its second Update.
class Ticker : public Component {
protected:
    void Update() override {
        // The count is raised before the test, so the entry is written once, at the second Update,
        // and its detail holds 2.
        if (++_updates == 2) Engine().Journal().Record("Tick", &Object(), {{"updates", _updates}});
    }

private:
    int _updates = 0;
};

TEST_F(EngineTest, TheJournalStampsEntriesWithTheFrameInProgressAndTheGameTime) {
    std::vector<nlohmann::json> heard;
    Subscription listening(engine->Journal().Recorded, [&](const nlohmann::json& entry) { heard.push_back(entry); });
    SceneObject& gun = engine->CreateObject("Gun");
    SceneObject& trigger = engine->CreateObject("Trigger", &gun);

    // Before the first Step, entries belong to frame 0, the one about to start.
    engine->Journal().Record("Armed", &trigger);
    trigger.AddComponent<Ticker>();
    // The expected times below follow from this: each Step adds 0.05 of game time, so frame 1 runs
    // at 0.1 and the clock stands at 0.15 after three Steps.
    engine->Clock().SetTimeScale(0.5f);
    Step(3); // the Ticker starts in frame 0 and updates again in frame 1
    engine->Journal().Record("ShootAttemptFailed", nullptr, {{"reasons", {"NoBullet", "LockSafetySwitch"}}});

    const auto lines = nlohmann::json::parse(R"([
        {"frame": 0, "time": 0.0, "event": "Armed", "object": "Gun/Trigger"},
        {"frame": 1, "time": 0.1, "event": "Tick", "object": "Gun/Trigger", "updates": 2},
        {"frame": 3, "time": 0.15, "event": "ShootAttemptFailed", "object": null, "reasons": ["NoBullet", "LockSafetySwitch"]}
    ])");
    ASSERT_EQ(heard.size(), 3u);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        // Times are sums of floating-point steps, so they are compared with a tolerance and then
        // erased, which lets the remaining fields be compared exactly.
        EXPECT_NEAR(heard[i]["time"].get<double>(), lines[i]["time"].get<double>(), 1e-6);
        nlohmann::json withoutTime = heard[i];
        withoutTime.erase("time");
        nlohmann::json expected = lines[i];
        expected.erase("time");
        EXPECT_EQ(withoutTime, expected);
    }
    // Listeners get the very entries that are kept, in the same order, time included.
    EXPECT_EQ(std::vector<nlohmann::json>(engine->Journal().Entries().begin(), engine->Journal().Entries().end()), heard);
    EXPECT_EQ(engine->Journal().CountOf("Tick"), 1u);
}

TEST_F(EngineTest, JournalDetailsCannotHideTheFixedFields) {
    for (const char* name : {"frame", "time", "event", "object"})
        EXPECT_THROW(engine->Journal().Record("Fired", nullptr, {{name, 1}}), Error) << name;
    // Details must be a JSON object, since their members are merged beside the fixed fields; an
    // array has no names to merge.
    EXPECT_THROW(engine->Journal().Record("Fired", nullptr, nlohmann::json::array({1})), Error);
    // A refused entry leaves no trace, not even a partial one.
    EXPECT_TRUE(engine->Journal().Entries().empty());
}

TEST_F(EngineTest, TheJournalKeepsOnlyTheNewestEntries) {
    for (std::size_t i = 0; i < EventJournal::MaxEntries + 5; ++i)
        engine->Journal().Record("Fired", nullptr, {{"shot", i}});
    EXPECT_EQ(engine->Journal().Entries().size(), EventJournal::MaxEntries);
    // Five entries too many push out shots 0 to 4, so the oldest one left is shot 5.
    EXPECT_EQ(engine->Journal().Entries().front()["shot"], 5);
}

TEST_F(EngineTest, SceneLoadsGoInTheJournalInTheFrameTheyHappen) {
    engine->Scenes().Register("Workshop", [](TemplateBuild&) {});
    engine->Scenes().Register("Yard", [](TemplateBuild&) {});
    engine->Scenes().LoadScene("Workshop");
    Step(2);
    // The callback captures the token by reference and reads it only when a frame starts, by which
    // time Subscribe has returned. Removing itself keeps Yard from being loaded again by later
    // frames.
    EventToken token = engine->FrameStarted.Subscribe([&] {
        engine->Scenes().LoadScene("Yard");
        engine->FrameStarted.Unsubscribe(token);
    });
    Step(); // frame 2 loads it at its end
    std::vector<std::pair<std::string, std::uint64_t>> loads;
    for (const nlohmann::json& entry : engine->Journal().Entries()) {
        EXPECT_EQ(entry["event"], "SceneLoaded");
        EXPECT_TRUE(entry["object"].is_null());
        loads.emplace_back(entry["scene"], entry["frame"]);
    }
    // Workshop was loaded before the first Step and so belongs to frame 0. Step(2) used up frames
    // 0 and 1, which leaves frame 2 for Yard.
    EXPECT_THAT(loads, ::testing::ElementsAre(std::pair<std::string, std::uint64_t>{"Workshop", 0},
                                              std::pair<std::string, std::uint64_t>{"Yard", 2}));
}

} // namespace
} // namespace platform
