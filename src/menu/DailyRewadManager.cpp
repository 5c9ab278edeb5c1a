/*
 * Picks the week's reward set, finds rewards by day, and unlocks and pays them. The static calls
 * go through the manager that Init registered and work on copies of its rewards; a change lasts
 * because the reward's setters write to PrefManager. Without a manager or sets, lookups come back
 * empty and the actions do nothing.
 */
#include "menu/DailyRewadManager.h"

#include "core/ClassWide.h"
#include "core/CommonExtension.h"
#include "menu/RewardWeek.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "services/NotificationManager.h"

#include <random>

namespace {
// Weak, so that this entry does not keep the manager alive after its holder lets go.
ClassWide<std::weak_ptr<DailyRewadManager>> instance;
} // namespace

// The temporary lock ends with this call: the pointer is good only as long as the holder keeps the
// manager.
DailyRewadManager* DailyRewadManager::Instance() { return instance.Get().lock().get(); }

// The manager must already be owned by a shared_ptr, or weak_from_this is empty and Instance stays
// null.
void DailyRewadManager::Init() {
    instance.Get() = weak_from_this();
    _initialized = true;
}

const DailyRewards* DailyRewadManager::SelectedDailyRewards() {
    if (_dailyRewardses.empty()) return nullptr;
    // The key follows the week's start, so a week without a stored choice reads -1 and draws one.
    const std::string key = RewardWeek::SelectedKey(RewardWeek::Current().weekStart);
    const int count = static_cast<int>(_dailyRewardses.size());
    int index = PrefManager::GetInt(key, -1);
    // A stored index the sets no longer have (content changed) is drawn again.
    if (index < 0 || index >= count) {
        // Both ends are included: three sets draw from 0 to 2.
        std::uniform_int_distribution<int> draw(0, count - 1);
        index = draw(CommonExtension::Generator());
        PrefManager::SetInt(key, index);
    }
    return &_dailyRewardses[static_cast<std::size_t>(index)];
}

std::vector<DailyReward> DailyRewadManager::DailyRewards() {
    DailyRewadManager* manager = Instance();
    const ::DailyRewards* set = manager ? manager->SelectedDailyRewards() : nullptr;
    return set ? set->_dailyRewards : std::vector<DailyReward>{};
}

// When two rewards share a day, the first in the set wins.
std::optional<DailyReward> DailyRewadManager::GetDailyRewardForDay(int day) {
    for (const DailyReward& reward : DailyRewards())
        if (reward.Day() == day) return reward;
    return std::nullopt;
}

std::optional<DailyReward> DailyRewadManager::TodayDailyReward() {
    return GetDailyRewardForDay(RewardWeek::Current().weekday);
}

bool DailyRewadManager::AbleToUnLock(int day) {
    const std::optional<DailyReward> reward = GetDailyRewardForDay(day);
    // On weekday 3 only day 2 passes.
    return reward && reward->Locked() && RewardWeek::Current().weekday == day + 1 && !reward->Collected();
}

bool DailyRewadManager::UnLockDailyReward(int day) {
    if (RewardWeek::Current().platformDayOfWeek < day) return false;
    std::optional<DailyReward> reward = GetDailyRewardForDay(day);
    if (!reward) return false;
    // Set on a copy, but stored under the day's key, so later lookups see it.
    reward->SetLocked(false);
    return true;
}

// Callers check Collected first: each call pays the amount again.
void DailyRewadManager::CollectDailyRewad(int day) {
    std::optional<DailyReward> reward = GetDailyRewardForDay(day);
    if (!reward) return;
    // Paid before it is marked: a cut in between may pay twice, never take the reward away.
    ResourceManager::SetCoins(ResourceManager::Coins() + reward->Amount());
    reward->SetCollected(true);
    if (NotificationManager* notifications = NotificationManager::Instance())
        notifications->ScheduleNotificationForDailyReward();
}

void DailyRewadManager::Read(platform::FieldReader& fields, DailyRewadManager& manager) {
    manager._dailyRewardses = ::DailyRewards::ReadList(fields, "_dailyRewardses");
}
