/*
 * Works out which reward week a date falls in and clears stored flags left by another week with
 * the same start number. Of is pure date arithmetic; Current applies it to the local clock and
 * then compares the stored Monday with the computed one. The key builders define the names of the
 * saved values, so changing their text would orphan existing data.
 */
#include "menu/RewardWeek.h"

#include "persistence/PrefManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

RewardWeek RewardWeek::Of(std::chrono::sys_days localDate) {
    using namespace std::chrono;
    const std::chrono::weekday day{localDate};
    RewardWeek week;
    week.platformDayOfWeek = static_cast<int>(day.c_encoding());
    week.weekday = static_cast<int>(day.iso_encoding());
    // On a Wednesday the 1st whose Monday was the 29th, this steps back 2 days, weekStart becomes
    // 28 and Wednesday's date number is 28 + 3 = 31.
    const sys_days monday = localDate - days(week.weekday - 1);
    week.weekStart = static_cast<int>(static_cast<unsigned>(year_month_day{monday}.day())) - 1;
    week.monday = static_cast<int>(monday.time_since_epoch().count());
    return week;
}

RewardWeek RewardWeek::Current() {
    const auto local = platform::Engine::Current().Clock().LocalNow();
    const RewardWeek week = Of(std::chrono::floor<std::chrono::days>(local));
    const std::string mondayKey = MondayKey(week.weekStart);
    if (PrefManager::HasKey(mondayKey) && PrefManager::GetInt(mondayKey) == week.monday) return week;
    // The numbers were last used in an earlier month (or never): nothing stored under them is this week's.
    platform::Preferences& prefs = platform::Engine::Current().Prefs();
    prefs.DeleteKey(SelectedKey(week.weekStart));
    for (int day = 1; day <= 7; ++day) {
        prefs.DeleteKey(LockedKey(week.DateNumber(day)));
        prefs.DeleteKey(CollectedKey(week.DateNumber(day)));
    }
    // Once this is stored, later calls in the same week return early above and leave the flags
    // alone.
    PrefManager::SetInt(mondayKey, week.monday);
    return week;
}

std::string RewardWeek::SelectedKey(int weekStart) {
    return "SelectedDailyRewards" + std::to_string(weekStart);
}
std::string RewardWeek::LockedKey(int dateNumber) { return "Day_" + std::to_string(dateNumber) + "Locked"; }
std::string RewardWeek::CollectedKey(int dateNumber) {
    return "Day_" + std::to_string(dateNumber) + "_collected";
}
std::string RewardWeek::MondayKey(int weekStart) { return "DailyRewardsMonday" + std::to_string(weekStart); }
