/*
 * Keeps the locked and collected flags in PrefManager, under the date number of the reward's day
 * in the current week. The object itself holds only amount and day, so copies share their flags.
 */
#include "menu/DailyReward.h"

#include "menu/RewardWeek.h"
#include "persistence/PrefManager.h"

bool DailyReward::Locked() const {
    const RewardWeek week = RewardWeek::Current();
    if (_day == week.weekday) return false;
    // With nothing stored a reward counts as locked; once collected it is not, whatever the stored
    // flag says.
    return PrefManager::GetBool(RewardWeek::LockedKey(week.DateNumber(_day)), true) && !Collected();
}

void DailyReward::SetLocked(bool locked) {
    PrefManager::SetBool(RewardWeek::LockedKey(RewardWeek::Current().DateNumber(_day)), locked);
}

bool DailyReward::Collected() const {
    return PrefManager::GetBool(RewardWeek::CollectedKey(RewardWeek::Current().DateNumber(_day)), false);
}

void DailyReward::SetCollected(bool collected) {
    PrefManager::SetBool(RewardWeek::CollectedKey(RewardWeek::Current().DateNumber(_day)), collected);
}

std::string DailyReward::Id() const {
    return "Day_" + std::to_string(RewardWeek::Current().DateNumber(_day));
}
