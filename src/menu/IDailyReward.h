#pragma once

// One coin reward of the weekly calendar: its amount, its weekday (1 Monday to 7 Sunday) and its state
// in the current week.
class IDailyReward {
public:
    virtual ~IDailyReward() = default;

    virtual int Amount() const = 0;
    virtual int Day() const = 0;
    virtual bool Locked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool Collected() const = 0;
    virtual void SetCollected(bool collected) = 0;
};
