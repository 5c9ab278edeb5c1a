// Damaged files on the device: empty, cut short at any byte, with flipped bits, bad UTF-8, wrong types,
// left-over temporary files, missing files, absurd nesting. None crashes the game; each ends with the good
// state kept, or with a clear message and the damaged file kept aside.

#include "persistence/DataManager.h"
#include "persistence/SimulatedDevice.h"

#include "platform/Checksum.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* PrefsFile = "preferences.json";
constexpr const char* FirstData = "data_0_file.json";
constexpr const char* SecondData = "data_1_file.json";

// The player's state before the damage: "prefs:<key>" and "data:<key>" with their values as text.
using State = std::map<std::string, std::string>;

const std::string SavedBuild = R"({"name":"Gun_ak47","isEnabled":true,"childs":[],"materialSaveParts":[]})";

void MakeGoodState(SimulatedDevice& device) {
    device.Start();
    platform::Preferences& prefs = device.engine->Prefs();
    prefs.SetInt("Coins", 500);
    prefs.SetString("save_objectGun_ak47", SavedBuild);
    prefs.SetString("LastOrCurrentSelectGunId1.0", "ak47");
    device.disk->Put(SimulatedDevice::Path(FirstData), EntryLines("a", 0, 3));
    device.disk->Put(SimulatedDevice::Path(SecondData), EntryLines("b", 0, 2));
    prefs.SetString(DataManager::filePathKey,
                    ToJson(FilePaths{{SimulatedDevice::Path(FirstData), SimulatedDevice::Path(SecondData)}}));
    device.Stop();
}

const State GoodState = {{"prefs:Coins", "500"},   {"prefs:save_objectGun_ak47", SavedBuild},
                         {"prefs:LastOrCurrentSelectGunId1.0", "ak47"},
                         {"data:a0", "0"},         {"data:a1", "1"}, {"data:a2", "2"},
                         {"data:b0", "0"},         {"data:b1", "1"}};

State Read(SimulatedDevice& device) {
    State state;
    platform::Preferences& prefs = device.engine->Prefs();
    for (const auto& [name, value] : GoodState) {
        if (name.starts_with("prefs:")) {
            const std::string key = name.substr(6);
            if (!prefs.HasKey(key)) continue;
            state[name] = key == "Coins" ? std::to_string(prefs.GetInt(key, -1)) : prefs.GetString(key, "<not a text>");
        } else {
            const std::string key = name.substr(5);
            if (DataManager::HasKey(key)) state[name] = DataManager::GetString(key);
        }
    }
    return state;
}

struct Case {
    std::string name;
    std::string file;                          // the file damaged
    std::function<std::string(std::string)> damage; // its new bytes from its good ones
    std::set<std::string> mayLose = {};        // entries of GoodState that may be gone (or, in a data file, changed)
    bool reported = true;                      // the damage must be reported and the file kept aside
    bool lostMeansAbsent = true;               // a lost entry reads as absent (the preferences check every line)
};

// The line numbers (0-based) whose bytes the damage at `offsets` touches.
std::set<std::size_t> LinesAt(const std::string& text, const std::vector<std::size_t>& offsets) {
    std::set<std::size_t> lines;
    for (const std::size_t offset : offsets) {
        std::size_t line = 0;
        for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
        lines.insert(line);
        if (offset < text.size() && text[offset] == '\n') lines.insert(line + 1); // two lines become one
    }
    return lines;
}

// The entries whose lines the damage touches: the preferences' values are written one per line after a
// header, sorted by key; the data files' entries one per line.
std::set<std::string> EntriesOn(const std::string& file, const std::set<std::size_t>& lines) {
    static const std::vector<std::string> prefsLines = {"", "prefs:Coins", "prefs:LastOrCurrentSelectGunId1.0", "",
                                                        "prefs:save_objectGun_ak47"};
    std::set<std::string> entries;
    for (const std::size_t line : lines) {
        if (file == PrefsFile) {
            if (line < prefsLines.size() && !prefsLines[line].empty()) entries.insert(prefsLines[line]);
        } else {
            entries.insert((file == FirstData ? "data:a" : "data:b") + std::to_string(line));
        }
    }
    return entries;
}

// Whether every line of a data file is an entry (so that nothing in it can be reported).
bool AllLinesAreEntries(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        try {
            const nlohmann::json entry = nlohmann::json::parse(line);
            if (!entry.is_object() || entry.size() != 2 || !entry.contains("key") || !entry["key"].is_string() ||
                !entry.contains("value") || !entry["value"].is_string())
                return false;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }
    return true;
}

// The keys the given lines of a data file hold, where they read as entries.
std::set<std::string> KeysOn(const std::string& text, const std::set<std::size_t>& wanted) {
    std::set<std::string> keys;
    std::size_t start = 0;
    for (std::size_t line = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (wanted.contains(line)) {
            const nlohmann::json entry = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
            if (entry.is_object() && entry.contains("key") && entry["key"].is_string()) keys.insert(entry["key"].get<std::string>());
        }
        start = end + 1;
    }
    return keys;
}

std::string Sealed(const std::string& body) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", platform::Crc32(body));
    return body + ",\"check\":\"" + hex + "\"}\n";
}

// Replaces the line `index` of a file.
std::function<std::string(std::string)> LineReplaced(std::size_t index, std::string line) {
    return [index, line](std::string text) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
        const std::size_t end = text.find('\n', start);
        return text.replace(start, end - start, line);
    };
}

std::vector<Case> Cases(const std::map<std::string, std::string>& good) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    std::vector<Case> cases = {
        {"empty preferences", PrefsFile, [](std::string) { return std::string(); },
         {"prefs:Coins", "prefs:save_objectGun_ak47", "prefs:LastOrCurrentSelectGunId1.0"}},
        // Cannot be told from a new, empty data file: its entries are gone, nothing else is.
        {"empty data file", FirstData, [](std::string) { return std::string(); }, {"data:a0", "data:a1", "data:a2"}, false},
        {"invalid UTF-8 in an entry", FirstData, LineReplaced(1, "{\"key\":\"a1\",\"value\":\"\xff\xfe\"}"), {"data:a1"}},
        {"invalid UTF-8 in a preference with a good check", PrefsFile,
         LineReplaced(1, Sealed("{\"key\":\"Coins\",\"string\":\"\xc3\x28\"").substr(0, Sealed("{\"key\":\"Coins\",\"string\":\"\xc3\x28\"").size() - 1)),
         {"prefs:Coins"}},
        {"wrong type of an entry", FirstData, LineReplaced(2, R"({"key":"a2","value":2})"), {"data:a2"}},
        {"wrong type of a preference", PrefsFile,
         LineReplaced(1, Sealed(R"({"key":"Coins","int":"500")").substr(0, Sealed(R"({"key":"Coins","int":"500")").size() - 1)),
         {"prefs:Coins"}},
        {"a binary data file", SecondData, [](std::string) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
         {"data:b0", "data:b1"}},
        {"deeply nested entry", FirstData, LineReplaced(0, "{\"key\":" + deep + ",\"value\":\"0\"}"), {"data:a0"}},
        {"deeply nested preference with a good check", PrefsFile,
         LineReplaced(1, Sealed("{\"key\":\"Coins\",\"int\":" + deep).substr(0, Sealed("{\"key\":\"Coins\",\"int\":" + deep).size() - 1)),
         {"prefs:Coins"}},
        // Damage that loses nothing and needs no report.
        {"stale temporary preferences", "preferences.json.tmp", [](std::string) { return std::string("{\"version\":2,\"ent"); }, {}, false},
        {"stale temporary data file", "data_0_file.json.tmp", [](std::string) { return std::string("{\"key\":\"a0\",\"va"); }, {}, false},
    };

    // Every cut and a spread of flipped bits, in each kind of file.
    for (const std::string file : {PrefsFile, FirstData}) {
        const std::string& bytes = good.at(file);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::set<std::size_t> cutLines;
            for (std::size_t line = 0, start = 0; start < bytes.size(); ++line) {
                const std::size_t end = bytes.find('\n', start); // the line's content is [start, end)
                if (size < end) cutLines.insert(line);
                start = end + 1;
            }
            const std::string kept = bytes.substr(0, size);
            const std::set<std::string> lost = EntriesOn(file, cutLines);
            // A data file cut at the end of a line is a good, shorter file: nothing there to report.
            const bool reported = file == PrefsFile ? !cutLines.empty() : !AllLinesAreEntries(kept);
            cases.push_back({"cut after " + std::to_string(size) + " bytes", file, [kept](std::string) { return kept; }, lost,
                             reported});
        }
        for (std::size_t bit = 0; bit < bytes.size() * 8; bit += 5) {
            std::string flipped = bytes;
            flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
            const std::set<std::size_t> lines = LinesAt(bytes, {bit / 8});
            std::set<std::string> touched = EntriesOn(file, lines);
            // In a data line the flip may make one entry's key into another's: both may read otherwise.
            if (file != PrefsFile)
                for (const std::string& key : KeysOn(flipped, lines)) touched.insert("data:" + key);
            // A data line may still read as an entry with other text: that cannot be told.
            const bool isPrefs = file == PrefsFile;
            cases.push_back({"bit " + std::to_string(bit) + " flipped", file, [flipped](std::string) { return flipped; },
                             touched, isPrefs || !AllLinesAreEntries(flipped), isPrefs});
        }
    }
    return cases;
}

TEST(CorruptFilesTest, DamageCostsOnlyWhatItTouches) {
    SimulatedDevice pristine;
    MakeGoodState(pristine);
    const std::map<std::string, std::string> good = {{PrefsFile, pristine.File(PrefsFile)},
                                                     {FirstData, pristine.File(FirstData)},
                                                     {SecondData, pristine.File(SecondData)}};
    const std::vector<Case> cases = Cases(good);
    ASSERT_GT(cases.size(), 300u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + c.file);
        SimulatedDevice device(*pristine.disk);
        const auto existing = good.find(c.file);
        const std::string damaged = c.damage(existing == good.end() ? "" : existing->second);
        device.disk->Put(SimulatedDevice::Path(c.file), damaged);

        device.Start();
        DataManager::Instance();
        const State state = Read(device);
        for (const auto& [entry, value] : GoodState) {
            const auto found = state.find(entry);
            if (!c.mayLose.contains(entry)) {
                EXPECT_TRUE(found != state.end() && found->second == value) << entry << "\n" << device.LogText();
            } else if (c.lostMeansAbsent) {
                EXPECT_TRUE(found == state.end() || found->second == value) << entry << " reads " << found->second;
            }
        }

        const std::string path = SimulatedDevice::Path(c.file);
        if (c.reported) {
            EXPECT_TRUE(device.engine->Log().Contains(path, platform::LogLevel::Error)) << device.LogText();
            EXPECT_EQ(device.File(c.file + ".corrupt-1"), damaged) << device.LogText();
        } else {
            EXPECT_EQ(device.Problems(), 0u) << device.LogText();
            EXPECT_EQ(device.File(c.file + ".corrupt-1"), "<absent>");
        }
        for (const auto& [name, bytes] : device.disk->Files()) EXPECT_FALSE(name.ends_with(".tmp")) << name;

        // The game goes on: what it writes now is there at the next start, with no new report.
        ASSERT_TRUE(device.engine->Prefs().SetInt("after", 1));
        ASSERT_TRUE(DataManager::SetInt("after", 1));
        device.Start();
        EXPECT_EQ(device.engine->Prefs().GetInt("after"), 1);
        EXPECT_EQ(DataManager::GetInt("after"), 1);
        EXPECT_EQ(device.Problems(), 0u) << device.LogText();
        EXPECT_EQ(Read(device), state);
        if (c.reported) {
            EXPECT_EQ(device.File(c.file + ".corrupt-1"), damaged);
        }
    }
}

TEST(CorruptFilesTest, BrokenRegistryOrMissingFilesLoseNoEntry) {
    const std::string deepCut = "{\"filePtahs\":" + std::string(200000, '[');
    struct Registry {
        std::string name;
        std::string text;
        bool reported;
    };
    const Registry registries[] = {
        {"a registered file that is missing",
         ToJson(FilePaths{{SimulatedDevice::Path(FirstData), SimulatedDevice::Path("data_7_file.json"),
                           SimulatedDevice::Path(SecondData)}}),
         false},
        {"not JSON", "{\"filePtahs\":[\"/device/data/data_0_fi", true},
        {"wrong types", "{\"filePtahs\":\"/device/data/data_0_file.json\"}", true},
        {"a list of other things", "{\"filePtahs\":[3, {\"a\": 1}, \"/device/data/data_1_file.json\"]}", false},
        {"deeply nested", std::string(200000, '[') + std::string(200000, ']'), true},
        {"deeply nested and cut short", deepCut, true},
        {"a file outside the data folder", "{\"filePtahs\":[\"/etc/passwd\"]}", false},
    };
    SimulatedDevice pristine;
    MakeGoodState(pristine);
    for (const Registry& registry : registries) {
        SCOPED_TRACE(registry.name);
        SimulatedDevice device(*pristine.disk);
        device.Start();
        ASSERT_TRUE(device.engine->Prefs().SetString(DataManager::filePathKey, registry.text));
        device.Start();
        DataManager::Instance();
        EXPECT_EQ(Read(device), GoodState) << device.LogText();
        EXPECT_EQ(device.engine->Log().CountAtLeast(platform::LogLevel::Error) > 0, registry.reported) << device.LogText();

        // The registry now names what is there, and the next start reads it quietly.
        device.Start();
        DataManager::Instance();
        EXPECT_EQ(Read(device), GoodState);
        EXPECT_EQ(device.engine->Log().CountAtLeast(platform::LogLevel::Error), 0u) << device.LogText();
        ASSERT_TRUE(DataManager::SetInt("after", 1));
        EXPECT_EQ(device.File("data_2_file.json"), "<absent>");
    }
}

} // namespace
