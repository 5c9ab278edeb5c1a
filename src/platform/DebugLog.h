#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The debug log: lines the game can continue past. Kept in memory (tests read it) and echoed to
// standard error unless silenced.
class DebugLog {
public:
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Write(LogLevel level, std::string_view message);

    const std::vector<LogEntry>& Entries() const { return _entries; }
    // True when some entry of at least `level` contains `text`.
    bool Contains(std::string_view text, LogLevel level = LogLevel::Info) const;
    std::size_t CountAtLeast(LogLevel level) const;
    void Clear() { _entries.clear(); }

    void SetEcho(bool echo) { _echo = echo; }

private:
    std::vector<LogEntry> _entries;
    bool _echo = true;
};

// The current engine's log, or a process-wide fallback when no engine runs.
DebugLog& Log();

} // namespace platform
