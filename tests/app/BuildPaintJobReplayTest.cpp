#include "persistence/PrefManager.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using BuildPaintJobReplayTest = ReplayTest;

// The recorded paint job on the AK, by touch only: BUILD, the receiver's finish, olive drab bought with
// coins, camouflage unlocked by a video, which opens the paint panel; a tint and one of its swatches change
// the receiver's paint at once, and APPLY and REVERT come on.
TEST_F(BuildPaintJobReplayTest, TheReceiverIsBoughtAFinishUnlockedByVideoAndPaintedBySwatch) {
    platform::OutsideServices::Install(
        *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    PrefManager::SetBool("AllowTutorial", false); // --tutorial no
    const ReplayResult run = PlayFile("docs/screenshots/replays/build-paint-job.json",
                                      ReplayOptions().InScene("Build").DumpAt(290).DumpAt(420).DumpAt(1120));
    const auto state = [&](std::size_t dump, const char* path, const char* type) {
        const nlohmann::json* found = FindDumpedState(run.dumps[dump].scene, path, type);
        return found ? *found : nlohmann::json();
    };
    EXPECT_EQ(
        state(0, "BuildCanvas/BuildPanel", "BuildPanelScript")["CurrentActiveItemableItemablePartBuilder"],
        "Receiver finish");
    EXPECT_EQ(state(0, "Gun_ak47/Body/Receiver", "ShapeRenderer")["material"], "OliveDrab")
        << "bought with coins and equipped at once";

    EXPECT_EQ(state(1, "SharedUI/PopUp", "PopUpPanel")["Title"], "Locked");

    const nlohmann::json explorer = state(2, "BuildCanvas/MaterialExplorer", "MaterialExplorerPanel");
    EXPECT_EQ(explorer["Showing"], true);
    EXPECT_EQ(explorer["MaterialBuilder"], "Camouflage");
    EXPECT_EQ(explorer["Selected"], 0) << "the first tint";
    EXPECT_EQ(explorer["Dirty"], true) << "a swatch was picked";
    const nlohmann::json paint = state(2, "Gun_ak47/Body/Receiver", "MaterialBuilder");
    EXPECT_EQ(paint["colors"]["_CamoBlackTint"], 3);
    EXPECT_EQ(state(2, "BuildCanvas/BuildPanel", "BuildPanelScript")["BackOrFinish"], "Back");
}

} // namespace
