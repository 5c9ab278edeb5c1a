/*
 * Splits a time point into whole days and the time within the day to write a fixed 19-character
 * text, and checks and reassembles such a text on the way back. Fractions of a second are lost in
 * writing.
 */
#include "platform/services/CalendarText.h"

#include <cstdio>

namespace platform {

std::string CalendarText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounds down, not toward zero, so half a second before 1970 gives 1969-12-31T23:59:59 and the
    // time of day is not negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<std::chrono::system_clock::time_point> ParseCalendarText(std::string_view text) {
    using namespace std::chrono;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // Takes digits only and gives -1 for another character, so a sign or a space is refused.
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2),
              s = number(17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches what the ranges above let through, such as month 13 or 2026-02-29.
    if (!date.ok()) return std::nullopt;
    return sys_days{date} + hours(h) + minutes(mi) + seconds(s);
}

} // namespace platform
