#pragma once

#include "core/IInitializable.h"
#include "menu/DailyRewards.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class FieldReader;
}

// The weekly reward calendar. Each week one of the configured sets is drawn at random and kept for that
// week; today's reward can be collected once, yesterday's (within the same Monday-to-Sunday week), when
// missed, by a rewarded video; the others stay locked. Held by the ResourceManager, which initialises it
// at start (it is made shared, and counts as absent once its holder is gone). Content, in the
// ResourceManager's fields:
//   "_dailyRewadManager": {"_dailyRewardses": ["assets/DailyRewardsA.json", {"_dailyRewards": [...]}]}
class DailyRewadManager : public IInitializable<>, public std::enable_shared_from_this<DailyRewadManager> {
public:
    // The manager of the surviving ResourceManager; null before its start and after the engine ends.
    static DailyRewadManager* Instance();

    void Init() override;
    bool Initialized() const override { return _initialized; }

    const std::vector<::DailyRewards>& DailyRewardses() const { return _dailyRewardses; }
    // The set of this week: the one stored for the week's start number, or one drawn now and stored. None
    // without sets.
    const ::DailyRewards* SelectedDailyRewards();

    // The selected set's rewards in their order; empty without a manager.
    static std::vector<DailyReward> DailyRewards();
    static std::optional<DailyReward> GetDailyRewardForDay(int day);
    static std::optional<DailyReward> TodayDailyReward();
    // Only yesterday's reward, locked and not collected, within the same week.
    static bool AbleToUnLock(int day);
    // Declines (false) when today's day of week, counted from Sunday 0, is below `day`.
    static bool UnLockDailyReward(int day);
    // Pays the reward of that day, marks it collected and schedules the daily-reward reminder.
    static void CollectDailyRewad(int day);

    static void Read(platform::FieldReader& fields, DailyRewadManager& manager);

private:
    std::vector<::DailyRewards> _dailyRewardses;
    bool _initialized = false;
};
