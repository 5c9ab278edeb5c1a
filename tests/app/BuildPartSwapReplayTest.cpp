#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using BuildPartSwapReplayTest = ReplayTest;

// The recorded session in the Build scene: BUILD, the Handguard button, a tap on the polymer handguard's
// tile (it glides to the middle and shows on the gun), a second tap equips it, Back closes the browser and
// Finish saves the build and goes back to the simulator with the new handguard on.
TEST_F(BuildPartSwapReplayTest, AHandguardIsSwappedEquippedAndSavedByTouch) {
    const ReplayResult run = PlayFile("docs/screenshots/replays/build-part-swap.json",
                                      ReplayOptions().InScene("Build").DumpAt(95).DumpAt(190).DumpAt(320));
    const auto panel = [&](std::size_t dump) {
        const nlohmann::json* state =
            FindDumpedState(run.dumps[dump].scene, "BuildCanvas/BuildPanel", "BuildPanelScript");
        return state ? *state : nlohmann::json();
    };
    const auto shown = [&](std::size_t dump, const char* path) {
        return FindDumpedObject(run.dumps[dump].scene, path) != nullptr;
    };
    EXPECT_EQ(panel(0)["CurrentlyActiveBuilders"],
              nlohmann::json::array({"Stock", "Muzzle", "Handguard", "Receiver finish"}));
    EXPECT_EQ(panel(0)["BackOrFinish"], "Finish");
    EXPECT_TRUE(shown(0, "BuildCanvas/BuildPanel/Buttons/BuildPartButton"));

    EXPECT_EQ(panel(1)["CurrentActiveItemableItemablePartBuilder"], "Handguard");
    EXPECT_EQ(panel(1)["BackOrFinish"], "Back");
    EXPECT_TRUE(shown(1, "Gun_ak47/Body/PolymerHandguard")) << "the centred handguard is on the gun";
    EXPECT_FALSE(shown(1, "Gun_ak47/Body/LowerHandguard"));

    EXPECT_FALSE(shown(2, "BuildCanvas/BuildPanel")) << "Finish went back to the simulator";
    const nlohmann::json* level = FindDumpedState(run.dumps[2].scene, "Build", "BuildLevelManager");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["mode"], "SimulationMode");
    EXPECT_TRUE(shown(2, "Gun_ak47/Body/PolymerHandguard"));
    const nlohmann::json* builder = FindDumpedState(run.dumps[2].scene, "Gun_ak47", "GunBuilder");
    ASSERT_TRUE(builder);
    EXPECT_EQ((*builder)["dirty"], false) << "saved";
}

} // namespace
