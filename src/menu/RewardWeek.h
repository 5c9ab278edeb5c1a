#pragma once

#include <chrono>
#include <string>

// Where today stands in the reward calendar, from the engine's local clock.
//
// Rewards are stored by date number: the week's start number w plus the reward's weekday (1 Monday to
// 7 Sunday), w being the day of the month of the week's Monday minus one. Numbering each week by the month
// its Monday falls in keeps a week that runs into the next month on one start number and one set of
// rewards, and inside a month gives the numbers day of month + weekday - today's weekday. Date numbers
// repeat every month, so each week also stores which Monday its numbers belong to; on the first look at a
// week whose numbers were last used by an earlier week, that earlier week's flags are wiped before they
// can be read as this week's.
struct RewardWeek {
    int weekday = 1;           // 1 Monday to 7 Sunday
    int platformDayOfWeek = 1; // 0 Sunday to 6 Saturday
    int weekStart = 0;         // w
    int monday = 0;            // the week's Monday, days since 1 January 1970

    // The current week, with its stored flags made sure to be its own.
    static RewardWeek Current();
    // The week of a local date, with nothing read or written.
    static RewardWeek Of(std::chrono::sys_days localDate);

    int DateNumber(int day) const { return weekStart + day; }

    static std::string SelectedKey(int weekStart);
    static std::string LockedKey(int dateNumber);
    static std::string CollectedKey(int dateNumber);
    // The Monday whose week last used the start number.
    static std::string MondayKey(int weekStart);
};
