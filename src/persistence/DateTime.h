#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

// A moment as the game stores it: a count of 100-nanosecond ticks since 1 January of year 1
// (proleptic Gregorian calendar). Tick 0, the minimum time, is what a time never written reads as.
class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    // Ticks from year 1 to 1 January 1970.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks) : _ticks(ticks) {}

    static constexpr DateTime MinValue() { return DateTime(0); }
    static DateTime FromSystemClock(std::chrono::system_clock::time_point time);

    constexpr std::int64_t Ticks() const { return _ticks; }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    std::int64_t _ticks = 0;
};
