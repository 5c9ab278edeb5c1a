/*
 * Checks a weekly calendar of daily rewards: how dates are numbered, how a reward set is parsed,
 * and how the panel pays out coins for today's reward or, after a video, for yesterday's. Panel
 * tests start the game at noon on a chosen date, open the panel, click tiles or the button, then
 * look at the coins, the tiles and the stored preferences. The drawn set and each day's state are
 * stored under keys built from date numbers, so a restart on another date is what shows whether
 * the right state is kept or cleared.
 */
#include "DailyRewardTestScene.h"
#include "menu/DailyRewards.h"
#include "persistence/PrefManager.h"
#include "platform/Error.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

using namespace std::chrono;

namespace {

// weekStart is the day of the month of the week's Monday, less one, so weekStart + weekday gives a
// date number. For Wednesday 15 July the Monday is the 13th, and weekStart is 12.
TEST(RewardWeekTest, DatesNumberTheirWeekFromItsMondaysDayOfTheMonth) {
    struct Case {
        const char* name;
        sys_days date;
        // Two day counts are in use: weekday runs from 1 for Monday to 7 for Sunday, platformDay
        // has Sunday as 0. They differ on Sundays only.
        int weekday, platformDay, weekStart;
    };
    const std::vector<Case> cases{
        {"Wednesday the 15th", sys_days{year{2026} / 7 / 15}, 3, 3, 12},
        {"Monday the 1st", sys_days{year{2026} / 6 / 1}, 1, 1, 0},
        {"Sunday the 21st", sys_days{year{2026} / 6 / 21}, 7, 0, 14},
        {"Saturday the 20th", sys_days{year{2026} / 6 / 20}, 6, 6, 14},
        // A week from Monday 29 June to Sunday 5 July keeps June's numbers all week.
        {"Wednesday 1 July", sys_days{year{2026} / 7 / 1}, 3, 3, 28},
        {"Sunday 5 July", sys_days{year{2026} / 7 / 5}, 7, 0, 28},
        {"Monday 6 July", sys_days{year{2026} / 7 / 6}, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RewardWeek week = RewardWeek::Of(c.date);
        EXPECT_EQ(week.weekday, c.weekday);
        EXPECT_EQ(week.platformDayOfWeek, c.platformDay);
        EXPECT_EQ(week.weekStart, c.weekStart);
    }
    const RewardWeek wednesday = RewardWeek::Of(sys_days{year{2026} / 7 / 15});
    // 12 + 1 = 13. In a week that crosses a month's end the numbers run on past the month: Sunday
    // 5 July is 28 + 7 = 35.
    EXPECT_EQ(wednesday.DateNumber(1), 13);
    EXPECT_EQ(wednesday.DateNumber(3), 15);
    // The set's key takes the week's start number; the locked and collected keys take the day's
    // own date number.
    EXPECT_EQ(RewardWeek::SelectedKey(12), "SelectedDailyRewards12");
    EXPECT_EQ(RewardWeek::LockedKey(14), "Day_14Locked");
    EXPECT_EQ(RewardWeek::CollectedKey(15), "Day_15_collected");
}

TEST(DailyRewardsTest, ASetWithAWrongDayOrAmountIsAContentErrorNamingThePlace) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // In turn: a day past 7, a negative amount, a missing amount, an empty list, and a misspelt
    // field name. A missing field is reported at the place where it would have been, a misspelt
    // one under the name that was found.
    for (const Case& c :
         {Case{R"({"_dailyRewards": [{"_day": 8, "_amount": 10}]})", "/_dailyRewards/0/_day"},
          Case{R"({"_dailyRewards": [{"_day": 1, "_amount": -5}]})", "/_dailyRewards/0/_amount"},
          Case{R"({"_dailyRewards": [{"_day": 1}]})", "/_dailyRewards/0/_amount"},
          Case{R"({"_dailyRewards": []})", "/_dailyRewards"},
          Case{R"({"_dailyReward": []})", "/_dailyReward"}}) {
        SCOPED_TRACE(c.json);
        try {
            DailyRewards::Parse(nlohmann::json::parse(c.json), "assets/Bad.json", "");
            // Reached only if Parse did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.File(), "assets/Bad.json");
            EXPECT_EQ(error.Pointer(), c.pointer);
        }
    }
}

// Wednesday the 15th: Monday is date 13, today 15; Tuesday (14) can be won back by video, Monday cannot.
TEST_F(DailyRewardTest, OnAWednesdayTodaysRewardIsOpenTuesdaysCanBeWonBackAndTheRestIsLocked) {
    StartOn(LocalNoon(2026, 7, 15));
    OpenPanel();
    // The default of -1 tells "nothing stored" apart from a stored index of 0.
    const int index = PrefManager::GetInt("SelectedDailyRewards12", -1);
    EXPECT_GE(index, 0) << "this week's set is drawn and stored under its start number";
    EXPECT_EQ(Value(DailyRewadManager::TodayDailyReward()).Id(), "Day_15");
    EXPECT_EQ(Value(DailyRewadManager::GetDailyRewardForDay(1)).Id(), "Day_13");
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        DailyRewardTileUI& tile = Tile(day);
        // Only yesterday can be won back, so on day 3 that is day 2; day 1 and the days still to
        // come cannot.
        EXPECT_EQ(DailyRewadManager::AbleToUnLock(day), day == 2);
        EXPECT_EQ(tile.MViewModel().AbleToUnLock, day == 2);
        EXPECT_EQ(tile.Interactable(), day == 2 || day == 3);
        // Locked covers every day but today, the one that can be won back included. That one
        // differs by its glow and by being clickable.
        EXPECT_EQ(tile.DailyReward().Locked(), day != 3);
        EXPECT_EQ(Need(tile.Object().Find("Locked")).ActiveSelf(), day != 3);
        EXPECT_EQ(Need(tile.Object().Find("Glow")).ActiveSelf(), day == 2);
        const auto& amount = Need(Need(tile.Object().Find("Amount")).GetComponent<platform::UiText>());
        EXPECT_EQ(amount.Text(), "+ " + std::to_string(Amount(day)));
        // Compares two truths, so it fails both when today's amount is not white and when another
        // day's is.
        EXPECT_EQ(amount.Color() == glm::vec4(1.f), day == 3) << "locked amounts are grey";
        EXPECT_EQ(Need(Need(tile.Object().Find("Day")).GetComponent<platform::UiText>()).Text(),
                  "DAY " + std::to_string(day));
    }
    EXPECT_TRUE(CollectEnabled());
}

TEST_F(DailyRewardTest, TodaysRewardPaysOnceAndStaysCollectedAfterARestart) {
    StartOn(LocalNoon(2026, 7, 15));
    ResourceManager::SetCoins(40);
    OpenPanel();
    const int amount = Amount(3);
    // Pressing the button pays today's reward, marks the tile, turns the button off and starts
    // hiding the panel.
    Need(panel->CollectBtn()).Press();
    EXPECT_EQ(ResourceManager::Coins(), 40 + amount);
    EXPECT_TRUE(Need(Tile(3).Object().Find("Collected")).ActiveSelf());
    EXPECT_FALSE(CollectEnabled());
    EXPECT_EQ(panel->CurrentShowState(), ShowState::HideAnimation);
    EXPECT_EQ(RewardReminders(), 1u);
    // Clicking the tile is a second way to collect, and must find the reward already taken.
    panel->OnDailyRewardTileUIClicked(Tile(3));
    EXPECT_EQ(ResourceManager::Coins(), 40 + amount) << "a second activation pays nothing";

    // Still the 15th, now at 20:00: the collected state has to come back from storage, as the game
    // has been restarted.
    RestartOn(LocalNoon(2026, 7, 15) + hours(8));
    OpenPanel();
    EXPECT_TRUE(Value(DailyRewadManager::TodayDailyReward()).Collected());
    EXPECT_FALSE(CollectEnabled());
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse.
    panel->OnClickCollect();
    EXPECT_EQ(ResourceManager::Coins(), 40 + amount);

    // The next day opens the next reward, of the same set.
    RestartOn(LocalNoon(2026, 7, 16));
    OpenPanel();
    EXPECT_TRUE(CollectEnabled());
    panel->OnClickCollect();
    // The balance is the 40 coins plus two days' amounts; the second amount is read from the set
    // shown after the restart.
    EXPECT_EQ(ResourceManager::Coins(), 40 + amount + Amount(4));
}

TEST_F(DailyRewardTest, YesterdaysRewardIsPaidOnceForAWatchedVideoAndNothingForAFailedOne) {
    StartOn(LocalNoon(2026, 7, 15));
    ResourceManager::SetCoins(0);
    OpenPanel();
    // A video that fails to show must pay nothing and leave the reward open for another try.
    Network().Settings().showFails = true;
    panel->OnDailyRewardTileUIClicked(Tile(2));
    StepSeconds(2);
    EXPECT_EQ(ResourceManager::Coins(), 0);
    EXPECT_FALSE(Tile(2).DailyReward().Collected());

    Network().Settings().showFails = false;
    StepSeconds(2); // the next video loads
    panel->OnDailyRewardTileUIClicked(Tile(2));
    WatchToTheEnd();
    StepSeconds(1);
    EXPECT_EQ(ResourceManager::Coins(), Amount(2));
    EXPECT_TRUE(Tile(2).DailyReward().Collected());
    EXPECT_TRUE(Need(Tile(2).Object().Find("Collected")).ActiveSelf());
    EXPECT_FALSE(Need(Tile(2).Object().Find("Glow")).ActiveSelf());
    // The default of 1 means a 0 can only come from a stored value, so the unlock was written.
    // Tuesday is date 12 + 2 = 14.
    EXPECT_EQ(PrefManager::GetInt("Day_14Locked", 1), 0);

    // Neither a reward already collected nor one older than yesterday may start a video.
    panel->OnDailyRewardTileUIClicked(Tile(2));
    panel->OnDailyRewardTileUIClicked(Tile(1)); // Monday's is gone for good
    StepSeconds(3);
    EXPECT_FALSE(Network().Showing());
    EXPECT_EQ(ResourceManager::Coins(), Amount(2));
}

TEST_F(DailyRewardTest, OnASundaySaturdaysVideoPaysWhileItsLockedFlagStaysStored) {
    StartOn(LocalNoon(2026, 6, 21));
    ResourceManager::SetCoins(0);
    OpenPanel();
    // On a Sunday today's number is 0 in the platform's count, so the direct unlock of day 6
    // returns false. The tile's click below still plays the video and pays.
    EXPECT_FALSE(DailyRewadManager::UnLockDailyReward(6)) << "Sunday counts as day 0 here";
    panel->OnDailyRewardTileUIClicked(Tile(6));
    WatchToTheEnd();
    EXPECT_EQ(ResourceManager::Coins(), Amount(6));
    EXPECT_TRUE(Tile(6).DailyReward().Collected());
    // Sunday 21 June belongs to the week of Monday the 15th: the start is 14, and Saturday is 14 +
    // 6 = 20.
    EXPECT_FALSE(PrefManager::HasKey("Day_20Locked"));
    EXPECT_FALSE(Tile(6).DailyReward().Locked()) << "a collected reward does not read as locked";
}

TEST_F(DailyRewardTest, WithoutAVideoYesterdaysTileOffersNothingAndPaysNothing) {
    // The ad network is set never to deliver a video, and without one the tile for yesterday must
    // not invite a click.
    StartOn(LocalNoon(2026, 7, 15), {{"adNetwork", {{"fill", "never"}}}});
    OpenPanel();
    EXPECT_FALSE(Tile(2).MViewModel().AbleToUnLock);
    EXPECT_FALSE(Tile(2).Interactable());
    // The balance was not set in this test, so the check compares with whatever it was before the
    // click.
    const int coins = ResourceManager::Coins();
    panel->OnDailyRewardTileUIClicked(Tile(2));
    StepSeconds(2);
    EXPECT_EQ(ResourceManager::Coins(), coins);
}

// The set drawn for a week stays all week, also in a week that runs into the next month, and a week of a
// later month that reuses the same numbers starts with nothing collected.
TEST_F(DailyRewardTest, AWeeksSetStaysAllWeekAcrossTheMonthEndAndALaterMonthStartsClean) {
    StartOn(LocalNoon(2026, 6, 29)); // Monday
    // Keeps Monday's amounts to compare with after the restarts; the key ends in 28 because Monday
    // is the 29th.
    const auto monday = DailyRewadManager::DailyRewards();
    const int set = PrefManager::GetInt("SelectedDailyRewards28", -1);
    DailyRewadManager::CollectDailyRewad(1);
    // Wednesday and Sunday of the same week, now in July. Had the numbering followed the new
    // month, another key would be read and a new set drawn.
    for (unsigned day : {1u, 5u}) {
        SCOPED_TRACE(day);
        RestartOn(LocalNoon(2026, 7, day));
        EXPECT_EQ(PrefManager::GetInt("SelectedDailyRewards28", -1), set);
        const auto rewards = DailyRewadManager::DailyRewards();
        ASSERT_EQ(rewards.size(), monday.size());
        // Comparing the amounts shows that the same index also yields the same rewards, day for
        // day.
        for (std::size_t i = 0; i < rewards.size(); ++i) EXPECT_EQ(rewards[i].Amount(), monday[i].Amount());
        EXPECT_TRUE(Value(DailyRewadManager::GetDailyRewardForDay(1)).Collected())
            << "Monday's stays collected";
    }

    // Collected on Wednesday 17 June (date 17 of the week starting 14); Friday 17 July has the same numbers.
    RestartOn(LocalNoon(2026, 6, 17));
    DailyRewadManager::CollectDailyRewad(3);
    EXPECT_TRUE(Value(DailyRewadManager::GetDailyRewardForDay(3)).Collected());
    RestartOn(LocalNoon(2026, 7, 17));
    ASSERT_EQ(RewardWeek::Current().weekStart, 12);
    EXPECT_FALSE(PrefManager::HasKey("Day_17_collected")) << "June's mark is not July's";
    EXPECT_FALSE(Value(DailyRewadManager::TodayDailyReward()).Collected());
    // Wednesday of July's week is date 15, a different key; it was not collected and, being two
    // days past, reads as locked.
    EXPECT_FALSE(Value(DailyRewadManager::GetDailyRewardForDay(3)).Collected());
    EXPECT_TRUE(Value(DailyRewadManager::GetDailyRewardForDay(3)).Locked());
}

TEST_F(DailyRewardTest, APanelWhoseTilesDoNotMatchTheSetIsNotSetUp) {
    StartOn(LocalNoon(2026, 7, 15));
    // Tells the fixture that the error logged below is expected.
    expectLogErrors = true;
    // The panel lists a single tile, fewer than the days in the week's set, and starts inactive,
    // so it sets up nothing before Show.
    auto node = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
        "name": "Short", "active": false,
        "components": [{"type": "RectTransform"},
                       {"type": "DailyRewardPanel", "_collectBtn": "@Collect:Button", "_tileList": ["@Day1:DailyRewardTileUI"]}],
        "children": [{"name": "Day1", "template": "ui/DailyRewardTile.json"},
                     {"name": "Collect", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})"));
    auto& shortPanel = Need(engine->Instantiate(platform::ObjectTemplate{node, "short panel", ""})
                                .GetComponent<DailyRewardPanel>());
    shortPanel.Show(false, {});
    Step(2);
    EXPECT_TRUE(engine->Log().Contains("Daily Reward Tile Not Matched", platform::LogLevel::Error));
    EXPECT_EQ(Need(shortPanel.TileList()[0].Get()).DailyReward().Amount(), 0) << "no tile was set";
}

} // namespace
