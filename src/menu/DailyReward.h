#pragma once

#include "menu/IDailyReward.h"

#include <string>

// A reward of a weekly set, seen in the current week (RewardWeek): today's reward is never locked; any other
// is locked until a video unlocks it, unless it was collected. Writing Locked or Collected stores it.
class DailyReward : public IDailyReward {
public:
    DailyReward() = default;
    DailyReward(int amount, int day) : _amount(amount), _day(day) {}

    int Amount() const override { return _amount; }
    int Day() const override { return _day; }
    bool Locked() const override;
    void SetLocked(bool locked) override;
    bool Collected() const override;
    void SetCollected(bool collected) override;

    // "Day_" + the reward's date number this week.
    std::string Id() const;

private:
    int _amount = 0;
    int _day = 1;
};
