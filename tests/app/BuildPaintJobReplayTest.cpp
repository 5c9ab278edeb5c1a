#include "builder/MaterialBuilder.h"
#include "persistence/PrefManager.h"
#include "platform/SceneObject.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using BuildPaintJobReplayTest = ReplayTest;

// The recorded paint job on the AK, by touch only: BUILD, the receiver's finish, olive drab bought with
// coins, camouflage unlocked by a video, which opens the paint panel; a tint and one of its swatches change
// the receiver's paint at once, and APPLY and REVERT come on; APPLY, Back twice and Finish keep it, and
// after a restart the gun comes back in that finish and paint.
TEST_F(BuildPaintJobReplayTest, TheReceiverIsBoughtAFinishUnlockedByVideoAndPaintedBySwatch) {
    platform::OutsideServices::Install(
        *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    PrefManager::SetBool("AllowTutorial", false); // --tutorial no
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/build-paint-job.json",
                 ReplayOptions().InScene("Build").DumpAt(290).DumpAt(420).DumpAt(1120).DumpAt(1350));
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

    EXPECT_EQ(state(3, "Build", "BuildLevelManager")["mode"], "SimulationMode") << "Finish";
    EXPECT_EQ(state(3, "Gun_ak47", "GunBuilder")["dirty"], false) << "saved";

    Restart();
    const ReplayResult again =
        Play(nlohmann::json{{"frameTime", 0.0222}, {"screen", {1280, 720}}, {"steps", {{{"frame", 100}}}}},
             ReplayOptions().InScene("Build").DumpAt(90));
    const nlohmann::json* shape =
        FindDumpedState(again.dumps[0].scene, "Gun_ak47/Body/Receiver", "ShapeRenderer");
    ASSERT_TRUE(shape);
    EXPECT_THAT((*shape)["material"].get<std::string>(), ::testing::StartsWith("CamoWoodland"));
    // The paint panel reads the choices back from the part: the swatch picked for the first tint is there.
    platform::SceneObject* receiver = engine->Find("Gun_ak47/Body/Receiver");
    ASSERT_TRUE(receiver);
    MaterialBuilder* restored = receiver->GetComponent<MaterialBuilder>();
    ASSERT_TRUE(restored);
    restored->Refresh();
    ASSERT_FALSE(restored->ColorBuilds().empty());
    EXPECT_EQ(restored->ColorBuilds()[0]->selected(), 3) << "the painted tint came back";
}

} // namespace
