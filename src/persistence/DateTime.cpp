/*
 * Converts a system clock time to 100-nanosecond ticks: one second after the Unix epoch gives
 * UnixEpochTicks + 10,000,000.
 */
#include "persistence/DateTime.h"

DateTime DateTime::FromSystemClock(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>>(
        time.time_since_epoch());
    return DateTime(UnixEpochTicks + sinceEpoch.count());
}
