#include "persistence/PrefManager.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <gmock/gmock.h>

namespace {

using MainMenuReplayTest = ReplayTest;

// The recorded way in: the start-up's paced bar and Continue into the main menu on the first gun (past the
// interstitial that follows Continue, and past the reward calendar a first start opens), a page on
// to the locked rifle (whose preview a tap does not open), back to the first gun, and its open button into
// the build scene's simulator.
TEST_F(MainMenuReplayTest, TheStartUpLandsInTheMenuWhichPagesAndOpensTheFirstGunOnTheBench) {
    platform::OutsideServices::Install(
        *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    PrefManager::SetBool("AllowTutorial", false); // answered "No" to "Start Tutorial?" (--tutorial no)
    const ReplayResult run = PlayFile("tests/replays/main_menu.json",
                                      ReplayOptions().DumpAt(580).DumpAt(620).DumpAt(690).DumpAt(780));
    const auto panel = [&](std::size_t dump) {
        const nlohmann::json* state = FindDumpedState(run.dumps[dump].scene, "Hud", "GunSelectionPanel");
        return state ? *state : nlohmann::json();
    };
    ASSERT_EQ(run.dumps[0].scene["scene"], "MainMenu");
    EXPECT_FALSE(FindDumpedObject(run.dumps[0].scene, "TestAd")) << "the ad was closed";
    const nlohmann::json* calendar =
        FindDumpedState(run.dumps[0].scene, "Rewards/DailyRewards", "DailyRewardPanel");
    EXPECT_TRUE(!calendar || (*calendar)["Showing"] == false) << "the reward calendar was closed";
    EXPECT_EQ(panel(0)["GunId"], "ak47");
    EXPECT_EQ(panel(0)["Locked"], false);
    EXPECT_EQ(panel(1)["GunId"], "american-rifle");
    EXPECT_EQ(panel(1)["Locked"], true);
    EXPECT_TRUE(FindDumpedObject(run.dumps[1].scene, "Hud/Lock"));
    EXPECT_TRUE(FindDumpedObject(run.dumps[1].scene, "Hud/Unlock/Coins"));
    EXPECT_EQ(run.dumps[2].scene["scene"], "MainMenu") << "the locked rifle's preview did not open";
    EXPECT_EQ(panel(2)["GunId"], "ak47");
    EXPECT_EQ(run.dumps[3].scene["scene"], "Build");
    const nlohmann::json* level = FindDumpedState(run.dumps[3].scene, "Build", "BuildLevelManager");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["gunId"], "ak47");
    EXPECT_EQ((*level)["mode"], "SimulationMode");
    std::vector<std::string> scenes;
    for (const nlohmann::json& load : EventsNamed(run, "SceneLoaded")) scenes.push_back(load["scene"]);
    EXPECT_THAT(scenes, ::testing::ElementsAre(StartSceneName, "MainMenu", "Build"));
}

} // namespace
