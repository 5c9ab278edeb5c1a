/*
 * Plays a recorded session of touches in the simulator and compares the settings panel's state in
 * two scene dumps, one before the first tap and one after the last.
 */
#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using SettingsReplayTest = ReplayTest;

// The recorded session: the settings button, the slider dragged down to about a fifth, the vibration
// switch turned on.
TEST_F(SettingsReplayTest, TheSettingsPanelOpensAndTakesTheNewValues) {
    // Dumps come back in the order they were asked for: index 0 is frame 5, index 1 is frame 80.
    const ReplayResult run = PlayFile("docs/screenshots/replays/settings.json",
                                      ReplayOptions().InScene("Simulator").DumpAt(5).DumpAt(80));
    const nlohmann::json* before = FindDumpedState(run.dumps[0].scene, "Hud/Settings", "SettingsPanel");
    EXPECT_FALSE(before) << "the panel is not on screen before the button is tapped";

    const nlohmann::json* panel = FindDumpedState(run.dumps[1].scene, "Hud/Settings", "SettingsPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ((*panel)["CurrentShowState"], "Show");
    EXPECT_NEAR((*panel)["NormalizedSimulationSpeed"].get<float>(), 0.22f, 0.02f);
    // Follows from the slider: 0.3 + 0.7 * 0.22 is about 0.45.
    EXPECT_NEAR((*panel)["SimulationSpeed"].get<float>(), 0.45f, 0.02f);
    EXPECT_EQ((*panel)["EnableVibration"], true);
    // The session does not touch these two switches, so they show their defaults.
    EXPECT_EQ((*panel)["EnableShakeFire"], true);
    EXPECT_EQ((*panel)["EnableSmoke"], true);
    const nlohmann::json* vibration =
        FindDumpedState(run.dumps[1].scene, "Hud/Settings/Sheet/Vibration/Switch", "Toggle");
    ASSERT_TRUE(vibration);
    EXPECT_EQ((*vibration)["isOn"], true);
}

} // namespace
