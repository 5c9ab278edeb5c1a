#pragma once

#include <chrono>
#include <string>

namespace platform {

// "2026-12-25T21:00:00": a time point's calendar date and time of day, to the second, as written in the
// services' files (with "Z" appended by callers for UTC).
std::string CalendarText(std::chrono::system_clock::time_point time);

} // namespace platform
