#include "menu/DailyRewadManager.h"
#include "menu/RewardWeek.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "support/Replay.h"

#include <fstream>

namespace {

using DailyRewardsReplayTest = ReplayTest;

// A closed panel's object is inactive and may be left out of the dump.
bool Hidden(const nlohmann::json* panel) { return !panel || (*panel)["Showing"] == false; }

// The recorded visit to the menu on Wednesday 15 July: the calendar opens by itself and the collect button
// pays Wednesday's reward; a second visit the same day finds it collected and the calendar stays closed.
TEST_F(DailyRewardsReplayTest, TheMenuOpensTheCalendarOnANewDayAndCollectingPaysOnce) {
    PrefManager::SetBool("AllowTutorial", false); // answered "No" to "Start Tutorial?" (--tutorial no)
    const ReplayResult run = PlayFile("docs/screenshots/replays/daily-rewards.json",
                                      ReplayOptions().InScene("MainMenu").DumpAt(60).DumpAt(140));
    const auto panel = [&](const ReplayResult& result, std::size_t dump) {
        return FindDumpedState(result.dumps[dump].scene, "Rewards/DailyRewards", "DailyRewardPanel");
    };
    ASSERT_TRUE(panel(run, 0));
    EXPECT_EQ((*panel(run, 0))["CurrentShowState"], "Show");
    EXPECT_EQ((*panel(run, 0))["CollectInteractable"], true);
    const RewardWeek week = RewardWeek::Current();
    ASSERT_EQ(week.weekday, 3) << "the replay's own calendar, not the machine's";
    ASSERT_EQ(week.weekStart, 12);
    const int amount = DailyRewadManager::TodayDailyReward()->Amount();
    EXPECT_EQ(ResourceManager::Coins(), ResourceManager::STARTUP_COINS + amount);
    EXPECT_TRUE(DailyRewadManager::TodayDailyReward()->Collected());
    EXPECT_TRUE(Hidden(panel(run, 1))) << "hidden after collecting";

    // The same day again, without a tap.
    Restart();
    nlohmann::json script =
        nlohmann::json::parse(std::ifstream(SourceFile("docs/screenshots/replays/daily-rewards.json")));
    script["steps"] = nlohmann::json::array({{{"frame", 100}}});
    const ReplayResult again = Play(script, ReplayOptions().InScene("MainMenu").DumpAt(60));
    EXPECT_TRUE(Hidden(panel(again, 0))) << "today's reward is already collected";
    EXPECT_EQ(ResourceManager::Coins(), ResourceManager::STARTUP_COINS + amount);
}

} // namespace
