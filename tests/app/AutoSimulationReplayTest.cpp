// Each gun in the simulator worked only by tapping the simulate-mode panel's buttons on screen (Load, Fire,
// Reload, and what else the gun needs), as `armory-forge --headless --replay tests/replays/<id>_auto.json
// --gun <id>` plays it: the events show the gun's cycle, and the gun ends at rest and given back to the
// screen.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// One run of the suite. The gun's id picks the replay file, the gun to load and the scene object
// to inspect, so "ak47" plays ak47_auto.json and is looked up as Gun_ak47.
struct AutoReplay {
    // Separate from gun because GoogleTest allows no hyphen in a test name: american-rifle runs as
    // american_rifle.
    std::string name;
    std::string gun;
    // Must be above zero, since the dump is taken at frames - 1, which would wrap round for 0.
    // With 260 frames the dump shows frame 259, the last one.
    std::uint64_t frames;
    // Events the run must show, each at least this often.
    std::vector<std::pair<std::string, int>> events;
    // GoogleTest finds this friend by argument lookup and prints the gun's id for a failing case.
    friend void PrintTo(const AutoReplay& replay, std::ostream* out) { *out << replay.gun; }
};

class AutoSimulationReplayTest : public ReplayTest, public ::testing::WithParamInterface<AutoReplay> {};

TEST_P(AutoSimulationReplayTest, TheButtonsWorkTheGunThroughItsCycle) {
    const AutoReplay& replay = GetParam();
    const ReplayResult run =
        PlayFile("tests/replays/" + replay.gun + "_auto.json", ReplayOptions()
                                                                   .InScene("Simulator")
                                                                   .WithGun(replay.gun)
                                                                   .ForFrames(replay.frames)
                                                                   .DumpAt(replay.frames - 1));
    const std::vector<std::string> names = EventNames(run);
    // The counts are lower bounds and the order of events is not checked: the rpg passes with four
    // or more ReloadStageChanged, wherever they fall in the run.
    for (const auto& [event, least] : replay.events)
        EXPECT_GE(std::count(names.begin(), names.end(), event), least) << event;

    const nlohmann::json& scene = run.dumps.at(0).scene;
    const std::string gun = "Gun_" + replay.gun;
    const nlohmann::json* trigger = FindDumpedState(scene, gun + "/Body/Trigger", "Trigger");
    // The assertion leaves the test here if the trigger is not in the dump, so the lines below
    // never dereference null.
    ASSERT_TRUE(trigger);
    EXPECT_EQ((*trigger)["IsActivated"], false);
    EXPECT_EQ((*trigger)["IsInInteraction"], false);
    const nlohmann::json* panel = FindDumpedState(scene, "SimulatePanel", "SimulateModePanelScript");
    ASSERT_TRUE(panel);
    // The panel must have picked up this gun, and its Fire press must be over by the last frame.
    EXPECT_EQ((*panel)["Gun"], gun);
    EXPECT_EQ((*panel)["Triggering"], false);
}

// The lambda at the end supplies the suffix of each test's name, so names must be unique within
// the list.
INSTANTIATE_TEST_SUITE_P(
    Guns, AutoSimulationReplayTest,
    ::testing::Values(
        AutoReplay{"ak47", "ak47", 260, {{"Fired", 1}, {"MagazineLeaved", 1}}},
        AutoReplay{"american_rifle",
                   "american-rifle",
                   260,
                   {{"ChargingHandlePulled", 1}, {"Fired", 1}, {"MagazineLeaved", 1}}},
        AutoReplay{"pistol",
                   "pistol",
                   300,
                   {{"SafetyModeChanged", 1}, {"HammerCocked", 1}, {"Fired", 1}, {"MagazineLeaved", 1}}},
        AutoReplay{"sniper",
                   "sniper",
                   320,
                   {{"BoltOpened", 1}, {"BoltLocked", 1}, {"Fired", 1}, {"MagazineLeaved", 1}}},
        AutoReplay{
            "m249", "m249", 600, {{"Fired", 1}, {"CoverOpened", 1}, {"BeltChanged", 1}, {"CoverClosed", 1}}},
        AutoReplay{"shotgun",
                   "shotgun",
                   260,
                   {{"PumpBack", 1}, {"PumpForward", 1}, {"Fired", 1}, {"ShellLoaded", 1}}},
        AutoReplay{"rpg", "rpg", 560, {{"ReloadStageChanged", 4}, {"HammerModeChanged", 1}, {"Fired", 1}}},
        AutoReplay{"revolver",
                   "revolver",
                   300,
                   {{"Fired", 1}, {"CylinderOpened", 1}, {"CylinderEjected", 1}, {"CartridgeSeated", 1}}}),
    [](const auto& test) { return test.param.name; });

} // namespace
