#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class DataFolder;
class DebugLog;

// The player's preferences: int, float and string values by key, kept in one JSON file in the data
// folder. A value keeps the type it was set with; reading it as another type gives the default.
//
// The file is read once, here, and written only by Save(), atomically. A file that cannot be read or
// parsed is reported in the log, renamed aside to "<file>.corrupt-<n>" (never overwritten) and the store
// starts from whatever entries were still good.
class Preferences {
public:
    Preferences(DataFolder& folder, DebugLog& log, std::string fileName = "preferences.json");

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Setting a key that holds another type replaces it. The store becomes dirty when a value changes.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file. On failure the old file stays as it was, the store stays dirty, the log says
    // why, and this returns false.
    bool Save();
    bool IsDirty() const { return _dirty; }

    const std::string& FileName() const { return _fileName; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void SetAside(const std::string& problem);
    void Set(std::string_view key, Value value);
    std::string Serialize();

    DataFolder& _folder;
    DebugLog& _log;
    std::string _fileName;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

} // namespace platform
