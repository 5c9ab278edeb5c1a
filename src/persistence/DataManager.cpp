/*
 * Keeps string entries in memory as lines grouped by data file, beside an index from each key to
 * its value, file and line number. The static setters and getters go through Instance, which
 * creates the component when needed; waking it runs Load, which rebuilds files and index from the
 * disk and mends a damaged registry. Setters end in Store, which changes line and index together,
 * writes the whole file, and undoes the change if the old bytes are still on the disk. The rule
 * behind all of it is that an entry's line number is the position of its line in the loaded file.
 */
#include "persistence/DataManager.h"

#include "core/ClassWide.h"
#include "platform/ComponentRegistry.h"
#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/Preferences.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

namespace {

// The one store in use: Awake sets it and OnDestroy clears it.
ClassWide<platform::Ref<DataManager>> instance;

// Bounds the log message for a badly damaged file: with 13 unreadable lines, ten are described and
// the text ends in "; and 3 more".
constexpr std::size_t MaxProblemsReported = 10;

// Must agree with IsDataFileName, or Load and DeleteAll would pass over files that the store
// itself created.
std::string DataFileName(std::size_t number) { return "data_" + std::to_string(number) + "_file.json"; }

// "data_<n>_file.json" with n in decimal, as the store names its files.
bool IsDataFileName(std::string_view name) {
    constexpr std::string_view Prefix = "data_";
    constexpr std::string_view Suffix = "_file.json";
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix)) return false;
    // Prefix and suffix may share an underscore: "data_file.json" has 14 characters against 15 for
    // both, so the length wraps to a huge value and substr yields "file.json", which the digit
    // test below rejects.
    const std::string_view number = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    // Leading zeros are refused because DataFileName never writes them: "data_0_file.json" and
    // "data_10_file.json" pass, "data_007_file.json" does not.
    return !number.empty() && (number == "0" || number[0] != '0') &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Returns what follows the last slash, so a path listed under another folder can be looked up in
// the present one.
std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The inverse of JoinLines, which also accepts CRLF endings: "a\r\nb\n" gives "a" and "b". A final
// newline adds no empty line, and a last line without a newline is still taken. Empty text gives
// no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        // When no newline was found, this passes the end of the text and stops the loop.
        start = end + 1;
    }
    return lines;
}

// Ends every line, the last included, with a newline; no lines give empty text, which is also how
// a new data file starts.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    // Blank text has no last non-blank character to measure to, so it returns here.
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Integers as the game writes them: decimal, with an optional sign and surrounding blanks.
int ParseInt(std::string_view text) {
    text = Trimmed(text);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12" gives 12, while "12x", "2.5", empty text and a number
    // too large for int all give 0.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

// Follows the same rules as ParseInt. from_chars ignores the locale, so the decimal separator is a
// point on every machine.
float ParseFloat(std::string_view text) {
    text = Trimmed(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0.f;
}

// to_chars writes the shortest text that reads back as the same float, such as "0.1" for 0.1f, so
// a stored value survives the round trip through ParseFloat. 32 characters hold the longest such
// text.
std::string FloatText(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Store passes both key and value through here, so only valid UTF-8 reaches the JSON lines. An
// altered key is stored under its altered form, and a lookup needs that form to find it.
std::string ValidText(std::string_view text, std::string_view what, platform::DebugLog& log) {
    if (platform::IsValidUtf8(text)) return std::string(text);
    std::string valid = platform::ToValidUtf8(text);
    log.Warning("Data store: " + std::string(what) + " \"" + valid +
                "\" is not valid UTF-8; storing it with replacement characters");
    return valid;
}

} // namespace

// Recursive because code holding it calls code that takes it again: Instance holds it while the
// new component wakes and runs Load, and Store holds it while calling WriteFile.
std::recursive_mutex DataManager::lockObj;

DataManager* DataManager::Instance() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    // This comes before the test for ending, so a store that already exists can still be used
    // while the engine ends; only the creation of a new one is refused.
    if (DataManager* existing = instance->Get(); existing && !existing->IsDestroyed()) return existing;
    if (engine->Ending()) return nullptr;
    std::lock_guard lock(lockObj);
    // The component wakes as it is added: it becomes the store and loads.
    engine->CreateObject("DataManager").AddComponent<DataManager>();
    // Awake has set the instance by now, so this returns the component just added.
    return instance->Get();
}

void DataManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<DataManager>("DataManager");
    registry.AddAlias("DataManagerGS", "DataManager");
}

// The first store to wake stays. A later one, for example brought by another scene, destroys its
// own scene object and returns before loading anything.
void DataManager::Awake() {
    if (DataManager* existing = instance->Get(); existing && existing != this && !existing->IsDestroyed()) {
        Engine().Destroy(Object());
        return;
    }
    *instance = this;
    Engine().DontDestroyOnLoad(Object());
    Load();
}

void DataManager::OnDestroy() {
    // A surplus store is destroyed too, and it must not clear the reference to the one in use.
    if (instance->Get() == this) *instance = nullptr;
}

// Values of each type are kept as text under one set of keys, so GetString reads "5" after SetInt
// stored 5. False also when there is no store.
bool DataManager::SetInt(std::string_view key, int value) {
    DataManager* store = Instance();
    return store && store->Store(key, std::to_string(value));
}

int DataManager::GetInt(std::string_view key, int defValue) {
    const DataManager* store = Instance();
    const KeyValueWithDetails* entry = store ? store->Find(key) : nullptr;
    // The default stands in only for an absent key or store; text that is present but unreadable
    // goes through ParseInt and gives 0.
    return entry ? ParseInt(entry->value) : defValue;
}

bool DataManager::SetFloat(std::string_view key, float value) {
    DataManager* store = Instance();
    return store && store->Store(key, FloatText(value));
}

float DataManager::GetFloat(std::string_view key, float defValue) {
    const DataManager* store = Instance();
    const KeyValueWithDetails* entry = store ? store->Find(key) : nullptr;
    return entry ? ParseFloat(entry->value) : defValue;
}

bool DataManager::SetString(std::string_view key, std::string_view value) {
    DataManager* store = Instance();
    return store && store->Store(key, std::string(value));
}

std::string DataManager::GetString(std::string_view key, std::string_view defValue) {
    const DataManager* store = Instance();
    const KeyValueWithDetails* entry = store ? store->Find(key) : nullptr;
    return entry ? entry->value : std::string(defValue);
}

bool DataManager::HasKey(std::string_view key) {
    const DataManager* store = Instance();
    return store && store->Find(key);
}

void DataManager::DeleteKey(std::string_view key) {
    if (DataManager* store = Instance()) store->Forget(key);
}

bool DataManager::DeleteAll() {
    DataManager* store = Instance();
    if (!store) return false;
    std::lock_guard lock(lockObj);
    platform::DataFolder& data = store->Engine().Data();
    bool removedAll = true;
    platform::IoResult<std::vector<std::string>> names = data.Files();
    if (!names) {
        store->Engine().Log().Error("Data store: cannot delete the data files: " + names.Error().message);
        return false;
    }
    for (const std::string& name : names.Value()) {
        if (!IsDataFileName(name)) continue;
        // A file that is already gone counts as removed. Another failure is remembered for the
        // result, and the loop goes on with the remaining files.
        if (platform::IoResult<> removed = data.Remove(name); !removed && !removed.Error().IsMissing()) {
            store->Engine().Log().Error("Data store: " + removed.Error().message);
            removedAll = false;
        }
    }
    // Rebuilds memory from what is left, so the entries of a file that could not be removed stay
    // readable.
    store->Load();
    return removedAll;
}

bool DataManager::AddTestEntry() { return Store("key_" + std::to_string(Count() + 1), "100"); }

std::vector<std::string> DataManager::FilePathsInOrder() const {
    std::vector<std::string> paths;
    for (const DataFile& file : keyStringsForFileDict) paths.push_back(file.path);
    return paths;
}

// The index hashes string views directly, so a lookup builds no string. The pointer survives
// insertions of other keys and is invalid once this entry is erased or the index is cleared.
const KeyValueWithDetails* DataManager::Find(std::string_view key) const {
    const auto found = keyValueDict.find(key);
    return found == keyValueDict.end() ? nullptr : &found->second;
}

// The pointer refers into a vector, so it must not be kept across the adding of a file, which may
// move the elements.
DataManager::DataFile* DataManager::FileAt(const std::string& path) {
    for (DataFile& file : keyStringsForFileDict)
        if (file.path == path) return &file;
    return nullptr;
}

DataManager::DataFile& DataManager::FileOf(const KeyValueWithDetails& entry) {
    DataFile* file = FileAt(entry.filePath);
    // Each indexed entry names a loaded file. If that rule is broken, throwing is better than
    // changing a line in the wrong file.
    if (!file) throw platform::Error("Data store: \"" + entry.key + "\" is indexed in a file that is not loaded");
    return *file;
}

std::string DataManager::FullPath(std::string_view name) const { return folderPath + "/" + std::string(name); }

bool DataManager::WriteFile(const DataFile& file, bool& newBytesInPlace) {
    std::lock_guard lock(lockObj);
    platform::IoResult<> written = Engine().Data().WriteText(file.name, JoinLines(file.lines));
    // A write can fail and still leave the new bytes in the file. Callers undo their change in
    // memory only when this is false, so that memory matches what the disk holds.
    newBytesInPlace = !written && written.Error().NewBytesInPlace();
    if (!written) Engine().Log().Error("Data store: could not write: " + written.Error().message);
    return written.Ok();
}

bool DataManager::WriteRegistry(std::string_view why) {
    // The list comes from the loaded files, so a file must be added to or taken from them before
    // this call.
    FilePaths paths{FilePathsInOrder()};
    const bool written = Engine().Prefs().SetString(filePathKey, ToJson(paths));
    if (!written) Engine().Log().Error("Data store: could not write the data file registry (" + std::string(why) + ")");
    return written;
}

bool DataManager::Store(std::string_view keyText, std::string value) {
    platform::DebugLog& log = Engine().Log();
    const std::string key = ValidText(keyText, "the key", log);
    value = ValidText(value, "the value of " + key, log);
    std::lock_guard lock(lockObj);
    bool inPlace = false;

    if (const auto found = keyValueDict.find(key); found != keyValueDict.end()) {
        KeyValueWithDetails& entry = found->second;
        DataFile& file = FileOf(entry);
        std::string& line = file.lines[static_cast<std::size_t>(entry.lineNo)];
        // The line takes a copy of the value because the next statement moves it into the entry.
        // The line keeps its place, so no other entry needs a new number.
        std::string oldLine = std::exchange(line, ToLine({key, value}));
        std::string oldValue = std::exchange(entry.value, std::move(value));
        if (WriteFile(file, inPlace)) return true;
        if (!inPlace) {
            line = std::move(oldLine);
            entry.value = std::move(oldValue);
        }
        return false;
    }

    for (DataFile& file : keyStringsForFileDict) {
        // The first file with room takes a new key, so space freed by Forget in an early file is
        // used again before a new file is made. A file with 9,999 lines takes one more, at index
        // 9,999.
        if (file.lines.size() >= static_cast<std::size_t>(maxLinePerFile)) continue;
        KeyValueWithDetails entry;
        entry.key = key;
        entry.value = value;
        // The size before the append is the index of the new line.
        entry.lineNo = static_cast<int>(file.lines.size());
        entry.filePath = file.path;
        file.lines.push_back(ToLine({key, std::move(value)}));
        keyValueDict.emplace(key, std::move(entry));
        if (WriteFile(file, inPlace)) return true;
        if (!inPlace) {
            // The new line is still the last one, so removing it restores the file without
            // renumbering.
            file.lines.pop_back();
            keyValueDict.erase(key);
        }
        return false;
    }
    return StoreInNewFile(key, std::move(value));
}

// A new file takes the entry in three steps, each on the disk before the next, so that a cut at any
// point leaves the old state or the new one: the file, empty; the registry naming it; the entry.
bool DataManager::StoreInNewFile(const std::string& key, std::string value) {
    platform::DataFolder& data = Engine().Data();
    platform::DebugLog& log = Engine().Log();
    // A file of that name that the store does not know of is never overwritten.
    std::size_t number = keyStringsForFileDict.size();
    while (FileAt(FullPath(DataFileName(number))) || data.Exists(DataFileName(number))) ++number;
    // The search starts at the number of loaded files and passes over names in use: with data_0
    // and data_2 loaded it tries 2, finds it taken and settles on 3.
    const std::string name = DataFileName(number);

    if (platform::IoResult<> created = data.WriteText(name, ""); !created) {
        log.Error("Data store: could not create a data file: " + created.Error().message);
        if (created.Error().NewBytesInPlace()) (void)data.Remove(name);
        return false;
    }
    // Added before the registry is written, because WriteRegistry lists the loaded files.
    keyStringsForFileDict.push_back({FullPath(name), name, {}});
    if (!WriteRegistry("a new data file")) {
        if (Engine().Prefs().GetString(filePathKey) == ToJson(FilePaths{FilePathsInOrder()}))
            return false; // the registry names the new file already: it stays, empty
        keyStringsForFileDict.pop_back();
        (void)data.Remove(name);
        return false;
    }

    DataFile& file = keyStringsForFileDict.back();
    KeyValueWithDetails entry;
    entry.key = key;
    entry.value = value;
    entry.lineNo = 0;
    entry.filePath = file.path;
    file.lines.push_back(ToLine({key, std::move(value)}));
    keyValueDict.emplace(key, std::move(entry));
    bool inPlace = false;
    if (WriteFile(file, inPlace)) return true;
    // Only the entry is undone. The empty file stays loaded and listed, and the next new key can
    // go into it.
    if (!inPlace) {
        file.lines.pop_back();
        keyValueDict.erase(key);
    }
    return false;
}

void DataManager::Forget(std::string_view keyText) {
    std::lock_guard lock(lockObj);
    const auto found = keyValueDict.find(keyText);
    if (found == keyValueDict.end()) return;
    DataFile& file = FileOf(found->second);
    // Path and line number are copied out because erasing the entry destroys them.
    const std::string path = found->second.filePath;
    const std::size_t removed = static_cast<std::size_t>(found->second.lineNo);
    keyValueDict.erase(found);
    file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(removed));
    // Every later line moves up by one. Only the entries indexed at those lines move: a later line with a
    // key indexed elsewhere (an earlier duplicate won) leaves that entry alone.
    for (std::size_t line = removed; line < file.lines.size(); ++line) {
        const std::optional<KeyValue> record = ParseLine(file.lines[line]);
        if (!record) continue;
        const auto entry = keyValueDict.find(record->key);
        if (entry != keyValueDict.end() && entry->second.filePath == path &&
            entry->second.lineNo == static_cast<int>(line + 1))
            --entry->second.lineNo;
    }
}

void DataManager::Load() {
    std::lock_guard lock(lockObj);
    platform::DataFolder& data = Engine().Data();
    platform::DebugLog& log = Engine().Log();
    // Must come first, since FullPath builds on it.
    folderPath = data.Root().string();
    keyValueDict.clear();
    keyStringsForFileDict.clear();

    // The registry's files, then every data file of the folder that it does not name: a lost or stale
    // registry must not hide the player's entries (nor get their files overwritten).
    bool rewriteRegistry = false;
    // Text order is not number order: data_10 comes before data_2. The order matters for a key
    // found in two files, as the earlier file wins.
    std::set<std::string> paths; // full paths in ordinary text order: the file order
    const std::string registry = Engine().Prefs().GetString(filePathKey, "");
    if (!registry.empty()) {
        std::string problem;
        std::optional<FilePaths> listed = ParseFilePaths(registry, &problem);
        if (!listed) {
            log.Error("Data store: the data file registry \"" + std::string(filePathKey) +
                      "\" cannot be read: " + problem + "; reading the data files found in " + folderPath);
            rewriteRegistry = true;
        } else {
            if (!problem.empty())
                log.Warning("Data store: the data file registry has entries that are not paths (" + problem + ")");
            for (const std::string& path : listed->filePtahs) {
                const std::string name = NameOf(path);
                if (!IsDataFileName(name)) {
                    log.Warning("Data store: the data file registry names " + path + ", which is no data file");
                    rewriteRegistry = true;
                    continue;
                }
                // Files named with another folder: the data folder has moved since they were listed.
                if (path != FullPath(name)) rewriteRegistry = true;
                // The listed folder is dropped and only the name is kept, so a registry written
                // before the data folder moved still leads to the files.
                paths.insert(FullPath(name));
            }
        }
    }
    std::set<std::string> unlisted;
    platform::IoResult<std::vector<std::string>> inFolder = data.Files();
    if (!inFolder) log.Error("Data store: cannot list the data folder: " + inFolder.Error().message);
    // If the folder cannot be listed, the files named by the registry are still read.
    for (const std::string& name : inFolder ? inFolder.Value() : std::vector<std::string>{}) {
        // The insertion succeeds only for a name the registry did not give, which makes the file
        // unlisted.
        if (IsDataFileName(name) && paths.insert(FullPath(name)).second) {
            unlisted.insert(FullPath(name));
            rewriteRegistry = true;
        }
    }

    for (const std::string& path : paths) {
        const std::string name = NameOf(path);
        platform::IoResult<std::string> text = data.ReadText(name);
        if (!text) {
            if (text.Error().IsMissing()) continue; // a listed file that is gone: skipped
            platform::IoResult<std::string> aside = data.SetAside(name);
            log.Error("Data store: " + text.Error().message + "; its entries read as absent. " +
                      (aside ? "Set aside as " + aside.Value() : "Could not set it aside: " + aside.Error().message));
            // The file is not loaded, so the new registry will leave it out.
            rewriteRegistry = true;
            continue;
        }
        keyStringsForFileDict.push_back({path, name, SplitLines(text.Value())});
        // An empty one is what a new file cut off before its registry was written leaves.
        if (unlisted.contains(path))
            log.Write(text.Value().empty() ? platform::LogLevel::Info : platform::LogLevel::Warning,
                      "Data store: " + path + " was missing from the data file registry; reading it");
    }

    std::size_t lines = 0;
    for (const DataFile& file : keyStringsForFileDict) lines += file.lines.size();
    keyValueDict.reserve(lines);
    for (DataFile& file : keyStringsForFileDict) {
        std::vector<std::string> kept;
        kept.reserve(file.lines.size());
        std::vector<std::string> problems;
        for (std::size_t i = 0; i < file.lines.size(); ++i) {
            std::string problem;
            std::optional<KeyValue> record = ParseLine(file.lines[i], &problem);
            if (!record) {
                problems.push_back("line " + std::to_string(i + 1) + ": " + problem);
                continue;
            }
            // Counts kept lines, not lines read: if the second of three lines is unreadable, the
            // third gets number 1, its position once the bad line is gone.
            const int lineNo = static_cast<int>(kept.size());
            kept.push_back(std::move(file.lines[i]));
            // The first occurrence of a key wins; later ones stay in the file untouched.
            if (keyValueDict.contains(record->key)) continue;
            KeyValueWithDetails entry;
            entry.key = record->key;
            entry.value = std::move(record->value);
            entry.lineNo = lineNo;
            entry.filePath = file.path;
            keyValueDict.emplace(std::move(record->key), std::move(entry));
        }
        file.lines = std::move(kept);
        // A file whose lines could all be read is not rewritten.
        if (problems.empty()) continue;

        std::string described;
        for (std::size_t i = 0; i < problems.size() && i < MaxProblemsReported; ++i)
            described += (i ? "; " : "") + problems[i];
        if (problems.size() > MaxProblemsReported)
            described += "; and " + std::to_string(problems.size() - MaxProblemsReported) + " more";
        // Done before the file is written without its bad lines, so that their bytes are kept.
        platform::IoResult<std::string> aside = data.SetAside(file.name);
        if (!aside) {
            log.Error("Data store: " + file.path + " has lines that cannot be read: " + described +
                      ". Could not set it aside: " + aside.Error().message + "; going on without those lines");
            continue;
        }
        log.Error("Data store: " + file.path + " has lines that cannot be read: " + described + ". Set aside as " +
                  aside.Value() + "; going on without those lines");
        bool inPlace = false;
        WriteFile(file, inPlace);
    }

    // Runs last so that it lists just the files that were loaded. A listed file that is missing
    // does not cause a rewrite by itself, but any rewrite drops it.
    if (rewriteRegistry) WriteRegistry("repaired");
}
