#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class DataFolder;
class DebugLog;

// The player's preferences: int, float and string values by key, kept in one file in the data folder.
// A value keeps the type it was set with; reading it as another type gives the default.
//
// Every change is written through: the file is replaced atomically before the call returns, and the call
// returns true only when the new state is on the disk. A write that fails changes nothing: the file keeps
// its old bytes, the store reads the old value again, the log says why and the call returns false. (The
// one exception: when only the final folder flush failed, the file already holds the new bytes, so the
// store keeps the new value too, and still returns false, since a power cut may undo it.)
//
// The file holds one line per value, each with its own checksum, after a header line that gives the
// number of values. A file that cannot be read, or with lines that are damaged, missing or cut short
// (the header too: every value line with a good checksum is kept), is reported in the log with its path
// and what is wrong, kept aside as "<file>.corrupt-<n>" (never overwritten), and the store goes on with
// every value that could still be read, written back at once.
class Preferences {
public:
    Preferences(DataFolder& folder, DebugLog& log, std::string fileName = "preferences.json");

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Setting a key that holds another type replaces it. Setting a value the key already holds writes
    // nothing. Text that is not valid UTF-8 (in keys or values) is stored with U+FFFD in place of the bad
    // bytes, with a warning.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    std::size_t Count() const { return _values.size(); }

    // True while the store holds values that are not in the file: only after what could be read of a
    // damaged file could not be written back. Save() tries again; a failure it has already reported is
    // not logged again.
    bool IsDirty() const { return _dirty; }
    bool Save();

    const std::string& FileName() const { return _fileName; }
    // True when the file could not be read whole when the store was loaded: values may have been lost.
    bool FoundDamage() const { return _foundDamage; }

private:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        std::string line; // the entry's line in the file, kept so that a write only joins lines
    };

    // Failed: the file keeps its old bytes. InPlace: it holds the new ones, not known to be on the disk.
    enum class WriteOutcome { Written, Failed, InPlace };

    void Load();
    void Repair(const std::string& problems);
    bool Set(std::string_view key, Value value);
    WriteOutcome Write(std::string_view what);
    std::string Text() const;

    DataFolder& _folder;
    DebugLog& _log;
    std::string _fileName;
    std::map<std::string, Entry, std::less<>> _values;
    bool _dirty = false;
    bool _foundDamage = false;
    std::string _lastFailure; // the last failed Save(), so that retries do not flood the log
};

} // namespace platform
