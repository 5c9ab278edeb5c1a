#pragma once

#include "persistence/KeyValue.h"
#include "platform/Component.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// The game's key-value data store: item unlock marks, mission progress and scores, mission settings.
// Each entry is one JSON line in a data file ("data_0_file.json", "data_1_file.json", ...) of the data
// folder; a file takes at most 10,000 lines, and the preferences key "file_path" lists the files.
// Reads come from memory; every change rewrites its whole file atomically before the call returns.
//
// The store is one component on a scene object "DataManager" that survives scene loads, created and
// loaded on first use (or brought by a scene). `DataManagerGS` is the same store under its other name.
//
// Writes return true when the entry is on the disk. A write that fails is reported in the debug log,
// leaves every file as it was and the store as it was before the call.
//
// Where the game keeps going past damage:
// - A registry that is missing or unreadable, or that misses files, never makes the store overwrite a
//   data file: every "data_<n>_file.json" in the folder is read, and the registry is written anew.
// - A line that cannot be read is reported with its file and line number and left out; loading goes on
//   with the next line. The file's bytes are first kept aside as "<file>.corrupt-<n>", then the file is
//   written back without the bad lines.
class DataManager : public platform::Component {
public:
    static constexpr int maxLinePerFile = 10000;
    static constexpr const char* filePathKey = "file_path";

    // The store, created and loaded on first use; null while the engine is ending.
    static DataManager* Instance();

    static bool SetInt(std::string_view key, int value);
    // `defValue` when absent; 0 when the stored text is not an integer.
    static int GetInt(std::string_view key, int defValue = 0);
    static bool SetFloat(std::string_view key, float value);
    // `defValue` when absent; 0 when the stored text is not a number.
    static float GetFloat(std::string_view key, float defValue = 0.f);
    static bool SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defValue = "");
    static bool HasKey(std::string_view key);
    // Forgets the entry and its line in memory; the file loses the line with its next rewrite.
    static void DeleteKey(std::string_view key);
    // Deletes every data file of the folder and loads again (finding nothing). The registry stays as it
    // is. Nothing else in the data folder is touched (the preferences live there too).
    static bool DeleteAll();

    // The development builds' test entry (the R key): stores "key_<count + 1>" = 100.
    bool AddTestEntry();

    std::size_t Count() const { return keyValueDict.size(); }
    // The data files' full paths, in file order.
    std::vector<std::string> FilePathsInOrder() const;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;

    struct DataFile {
        std::string path;               // full path
        std::string name;               // name inside the data folder
        std::vector<std::string> lines; // the file as it is on the disk
    };

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, KeyValueWithDetails, TextHash, std::equal_to<>> keyValueDict; // the index
    std::vector<DataFile> keyStringsForFileDict;                        // the files, in file order
    std::string folderPath;
    static std::recursive_mutex lockObj;

private:
    bool Store(std::string_view key, std::string value);
    bool StoreInNewFile(const std::string& key, std::string value);
    void Load();
    void Forget(std::string_view key);
    const KeyValueWithDetails* Find(std::string_view key) const;
    DataFile* FileAt(const std::string& path);
    DataFile& FileOf(const KeyValueWithDetails& entry);
    std::string FullPath(std::string_view name) const;
    bool WriteFile(const DataFile& file, bool& newBytesInPlace);
    bool WriteRegistry(std::string_view why);
};

// The store's other name: one and the same store.
using DataManagerGS = DataManager;
