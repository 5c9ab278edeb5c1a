/*
 * Keeps log lines in a bounded in-memory list, echoes them to standard error, and decides which
 * log a caller gets: the running engine's, or a process-wide one.
 */
#include "platform/DebugLog.h"

#include "platform/Engine.h"

#include <iostream>

namespace platform {

namespace {
// Older lines are dropped so that a long session cannot grow the log without bound.
constexpr std::size_t MaxEntries = 10000;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void DebugLog::Write(LogLevel level, std::string_view message) {
    // Dropping half at once keeps the shifting of the vector rare: at 10000 entries the oldest
    // 5000 go, and the next trim comes 5000 writes later.
    if (_entries.size() >= MaxEntries) _entries.erase(_entries.begin(), _entries.begin() + MaxEntries / 2);
    _entries.push_back({level, std::string(message)});
    if (_echo) std::cerr << "[" << LevelName(level) << "] " << message << '\n';
}

bool DebugLog::Contains(std::string_view text, LogLevel level) const {
    for (const auto& entry : _entries)
        if (entry.level >= level && entry.message.find(text) != std::string::npos) return true;
    return false;
}

std::size_t DebugLog::CountAtLeast(LogLevel level) const {
    std::size_t count = 0;
    for (const auto& entry : _entries)
        if (entry.level >= level) ++count;
    return count;
}

DebugLog& Log() {
    // An engine becomes current only at the end of its constructor, so calls made during
    // construction reach the fallback.
    if (Engine* engine = Engine::CurrentOrNull()) return engine->Log();
    static DebugLog fallback;
    return fallback;
}

} // namespace platform
