#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "2026-12-25T21:00:00": a time point's calendar date and time of day, to the second, as written in the
// services' files (with "Z" appended by callers for UTC).
std::string CalendarText(std::chrono::system_clock::time_point time);
// The time point such a text names; none unless it is exactly that form and a real date and time.
std::optional<std::chrono::system_clock::time_point> ParseCalendarText(std::string_view text);

} // namespace platform
