/*
 * Exercises the preference store against real files in a temporary folder. The fixture's file
 * system, data folder and log are shared by the stores a test opens, so a second Preferences on
 * the same folder acts as a restart and sees just what reached the disk. Tests either make changes
 * through one store and reopen it, or write raw file text, built by Sealed and Header, and check
 * what loading recovers, reports and sets aside. The file system also counts openings for writing
 * and can fail a flush, which exposes needless writes and changes that did not reach the file.
 */
#include "platform/Preferences.h"

#include "platform/Checksum.h"
#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// The real file system whose file flush fails on demand, as on a full disk; counts the files written.
class FlushFailingFileSystem : public RealFileSystem {
public:
    // Looked at on each flush, so a test can switch failure on and off while a store stays open.
    bool failFlush = false;
    // Raised before the real open is tried, so it counts attempts, including writes whose flush
    // fails later.
    int opened = 0;

    IoResult<FileHandle> OpenForWrite(const std::filesystem::path& path) override {
        ++opened;
        return RealFileSystem::OpenForWrite(path);
    }
    IoResult<> FlushFile(FileHandle file) override {
        if (failFlush) return IoError{IoErrorKind::Failed, "No space left on device"};
        return RealFileSystem::FlushFile(file);
    }
};

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { log.SetEcho(false); }

    // A failed read comes back as its error message in angle brackets, so a comparison with
    // expected content fails and shows the reason.
    std::string FileText(std::string_view name) {
        IoResult<std::string> text = data.ReadText(name);
        return text ? text.Value() : "<" + text.Error().message + ">";
    }

    // Members are built in the order declared: `data` takes both `files` and the folder's path, so
    // it has to come after them.
    TemporaryFolder folder{"preferences-test"};
    FlushFailingFileSystem files;
    DataFolder data{files, folder.Path()};
    DebugLog log;
};

TEST_F(PreferencesTest, ValuesKeepTheirType) {
    Preferences prefs(data, log);
    prefs.SetInt("Coins", 500);
    prefs.SetFloat("NormalizedSimulationSpeed", 0.5f);
    prefs.SetString("LastOrCurrentSelectGunId1.0", "ak47");

    EXPECT_EQ(prefs.GetInt("Coins"), 500);
    EXPECT_EQ(prefs.GetFloat("NormalizedSimulationSpeed"), 0.5f);
    EXPECT_EQ(prefs.GetString("LastOrCurrentSelectGunId1.0"), "ak47");
    // A getter does not convert between types. Asking for the int 500 as a float or a string gives
    // the caller's default, just as an absent key does.
    EXPECT_EQ(prefs.GetFloat("Coins", 7.f), 7.f);
    EXPECT_EQ(prefs.GetString("Coins", "none"), "none");
    EXPECT_EQ(prefs.GetInt("NormalizedSimulationSpeed", 3), 3);
    EXPECT_EQ(prefs.GetInt("LastOrCurrentSelectGunId1.0", 3), 3);
    EXPECT_EQ(prefs.GetInt("Absent", 9), 9);
    EXPECT_EQ(prefs.GetInt("Absent"), 0);
    EXPECT_EQ(prefs.GetString("Absent"), "");

    // Setting a key with another type replaces the value. The key still exists, but as a string,
    // so GetInt falls back to -1.
    prefs.SetString("Coins", "many");
    EXPECT_TRUE(prefs.HasKey("Coins"));
    EXPECT_EQ(prefs.GetInt("Coins", -1), -1);

    prefs.DeleteKey("Coins");
    EXPECT_FALSE(prefs.HasKey("Coins"));
    EXPECT_TRUE(prefs.HasKey("NormalizedSimulationSpeed"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("NormalizedSimulationSpeed"));
    EXPECT_FALSE(prefs.HasKey("LastOrCurrentSelectGunId1.0"));
}

TEST_F(PreferencesTest, EveryChangeIsWrittenBeforeTheCallReturns) {
    Preferences prefs(data, log);
    // Opening a store on an empty folder creates no file; the first change does.
    EXPECT_FALSE(data.Exists("preferences.json"));
    auto writes = [&] { return files.opened; };

    EXPECT_TRUE(prefs.SetFloat("Speed", 0.f));
    EXPECT_EQ(writes(), 1);
    // A fresh store reads the file, not the memory of `prefs`. The default 7 differs from the
    // stored 0, so a missing value could not pass for a saved one.
    EXPECT_EQ(Preferences(data, log).GetFloat("Speed", 7.f), 0.f);

    // Nothing changes: nothing is written.
    EXPECT_TRUE(prefs.SetFloat("Speed", 0.f));
    EXPECT_TRUE(prefs.DeleteKey("Absent"));
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(writes(), 1);

    // Since -0.f == 0.f is true, a plain comparison would miss this change. This call and the
    // three after it each write once, taking the count from 1 to 5.
    EXPECT_TRUE(prefs.SetFloat("Speed", -0.f)); // another float, bit for bit
    EXPECT_TRUE(prefs.SetInt("Speed", 0));      // another type
    EXPECT_TRUE(prefs.SetString("Name", "x"));
    EXPECT_TRUE(prefs.DeleteKey("Name"));
    EXPECT_EQ(writes(), 5);
    EXPECT_EQ(Preferences(data, log).GetInt("Speed", 7), 0);
    EXPECT_FALSE(Preferences(data, log).HasKey("Name"));

    // The first call removes "Speed" and writes, the second finds nothing to remove and does not,
    // so the count goes from 5 to 6.
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_EQ(writes(), 6);
    EXPECT_EQ(Preferences(data, log).Count(), 0u);
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(PreferencesTest, RestartReadsBackWhatWasSaved) {
    // JSON text stored as a string value: its quotes, backslashes and line breaks must be escaped
    // a second time to stay on one line of the file, and the padding makes that line longer than
    // 20000 characters.
    const std::string build = nlohmann::json{
        {"gun", "ak47"},
        {"parts", {"stock \"wood\"", "scope\\4x\n"}},
        {"padding",
         std::string(20000, 'x')}}.dump();
    const std::string utf8 = "Ствол ✓ 🔫 \t\"quoted\"";
    {
        // The inner block destroys this store before the next one opens. Save is not called, as
        // each setter has already written its change.
        Preferences prefs(data, log);
        prefs.SetInt("Coins", 500);
        prefs.SetInt("Min", std::numeric_limits<int>::min());
        prefs.SetInt("Max", std::numeric_limits<int>::max());
        prefs.SetFloat("NormalizedSimulationSpeed", 0.3f);
        prefs.SetString("save_objectGun_ak47", build);
        prefs.SetString(utf8, utf8);
        prefs.SetString("", "");
        prefs.SetInt("Deleted", 1);
        prefs.DeleteKey("Deleted");
    }
    Preferences again(data, log);
    EXPECT_FALSE(again.IsDirty());
    EXPECT_EQ(again.GetInt("Coins"), 500);
    EXPECT_EQ(again.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(again.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(again.GetFloat("NormalizedSimulationSpeed"), 0.3f);
    EXPECT_EQ(again.GetString("save_objectGun_ak47"), build);
    EXPECT_EQ(again.GetString(utf8), utf8);
    EXPECT_TRUE(again.HasKey(""));
    EXPECT_EQ(again.GetInt("", -1), -1); // still a string
    EXPECT_FALSE(again.HasKey("Deleted"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
}

// "f<i>", built by appending: g++ 12 takes "f" + std::to_string(i) for an overlapping copy.
std::string Key(std::size_t i) {
    std::string key = "f";
    key += std::to_string(i);
    return key;
}

TEST_F(PreferencesTest, FloatsComeBackBitForBit) {
    using Limits = std::numeric_limits<float>;
    // Edge cases of the format: both zeros, the smallest subnormals, the limits, the infinities
    // and the first float above 1. 16777217 is 2^24 + 1, which a float cannot hold, so it is
    // already rounded when it enters the list.
    std::vector<float> values = {
        0.1f,
        1.f / 3.f,
        -0.f,
        0.f,
        Limits::denorm_min(),
        -Limits::denorm_min(),
        Limits::min(),
        Limits::max(),
        Limits::lowest(),
        Limits::epsilon(),
        std::nextafter(1.f, 2.f),
        16777217.f,
        3.4028e38f,
        Limits::infinity(),
        -Limits::infinity(),
        std::bit_cast<float>(0x15ae43fdu)}; // its shortest text reads back as its neighbour through a double
    // The fixed seed gives the same values on each run. Random bit patterns, unlike random numbers
    // from a range, spread over all exponents; infinities and NaNs are dropped, and the 16 values
    // above are filled up to 400.
    std::mt19937 random(1234);
    while (values.size() < 400) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    {
        Preferences prefs(data, log);
        for (std::size_t i = 0; i < values.size(); ++i) prefs.SetFloat(Key(i), values[i]);
        // Kept out of the list because NaN is only required to come back as some NaN, not with the
        // same bits.
        prefs.SetFloat("nan", Limits::quiet_NaN());
    }
    Preferences again(data, log);
    // Compared as bits, since == would accept 0 for -0.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat(Key(i))),
                  std::bit_cast<std::uint32_t>(values[i]))
            << "value " << values[i];
    EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
}

// A line of the file with a good checksum, whatever its content.
std::string Sealed(const std::string& body) {
    // Eight hex digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", Crc32(body));
    // The body comes without its closing brace, and the checksum covers just that text.
    // `{"key":"Coins","int":5` becomes `{"key":"Coins","int":5,"check":"xxxxxxxx"}` and a line
    // break. A malformed body such as `[1,2` is sealed too, so it passes the checksum and fails in
    // the parser.
    return body + ",\"check\":\"" + hex + "\"}\n";
}

// `entries` is the number of value lines the file claims to hold, without the header. It is not
// compared with what follows, so a test can promise 3 lines and supply 1.
std::string Header(int entries, int version = 2) {
    return Sealed("{\"version\":" + std::to_string(version) + ",\"entries\":" + std::to_string(entries));
}

TEST_F(PreferencesTest, DamagedFileIsSetAsideAndWhatCanBeReadIsKept) {
    const std::string coins = Sealed(R"({"key":"Coins","int":5)");
    struct Case {
        std::string name;
        std::string content;
        // Pieces of text that must each appear in the one logged message.
        std::vector<std::string> problems;
        // Whether the good "Coins" line survives the damage elsewhere in the file.
        bool coinsKept;
    };
    // Damage to one line costs that line alone, and even a broken or missing header leaves the
    // values readable. An unknown version is different: nothing is kept, although its "Coins" line
    // is sound. "wrong types" announces 9 values, the good one and 8 bad ones, so the count itself
    // adds no problem; 4294967296 is 2^32, too large for an int. The nested case puts 200000
    // brackets on one line, which must be refused without exhausting the stack.
    const Case cases[] = {
        {"empty", "", {"the file is empty"}, false},
        {"an older format", R"({"version": 1, "values": {"Coins": {"int": 5}}})", {"line 1: cut short"}, false},
        {"unknown version", Header(1, 3) + coins, {"line 1: unknown version 3 (expected 2)"}, false},
        {"a value line cut short",
         Header(2) + coins + coins.substr(0, 20),
         {"line 3: cut short"},
         true},
        {"whole lines missing", Header(3) + coins, {"the file ends after 1 of its 3 values (it was cut short)"}, true},
        {"a damaged line",
         Header(2) + coins + "{\"key\":\"Gems\",\"int\":6,\"check\":\"00000000\"}\n",
         {"line 3: damaged (its checksum does not match)"},
         true},
        {"a damaged header", "{\"version\":2,\"entries\":1,\"check\":\"00000000\"}\n" + coins,
         {"line 1: damaged"}, true},
        {"no header", coins, {"line 1: the header is missing"}, true},
        {"wrong types",
         Header(9) + coins + Sealed(R"({"key":"Speed","float":"fast")") + Sealed(R"({"key":"Name","string":3)") +
             Sealed(R"({"key":"Big","int":4294967296)") + Sealed(R"({"key":"Half","int":0.5)") +
             Sealed(R"({"key":"Flag","bool":true)") + Sealed(R"({"key":"Two","int":1,"float":2)") +
             Sealed(R"({"name":"Coins","int":1)") + Sealed("[1,2"),
         {"line 3: \"float\": not a valid float", "line 4: \"string\": not a text", "line 5: \"int\": not a valid int",
          "line 6: \"int\": not a valid int", "line 7: unknown type \"bool\"", "line 8: expected \"key\" and one of",
          "line 9: expected a text \"key\"", "line 10: parse error"},
         true},
        {"invalid UTF-8", Header(2) + coins + Sealed("{\"key\":\"N\xff\",\"int\":1"), {"line 3: parse error"}, true},
        {"a key twice", Header(2) + coins + Sealed(R"({"key":"Coins","int":6)"), {"line 3: \"Coins\" again (line 2 is kept)"},
         true},
        {"deeply nested",
         Header(2) + coins + Sealed("{\"key\":\"Deep\",\"string\":" + std::string(100000, '[') + std::string(100000, ']')),
         {"line 3: \"string\": not a text"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the file set aside is numbered 1 every time.
        TemporaryFolder caseFolder("preferences-corrupt-test");
        DataFolder caseData(files, caseFolder.Path());
        ASSERT_TRUE(caseData.WriteText("preferences.json", c.content));
        log.Clear();

        Preferences prefs(caseData, log);
        // Has to stop the case here: front() on an empty list is undefined.
        ASSERT_FALSE(log.Entries().empty());
        const std::string message = log.Entries().front().message;
        EXPECT_TRUE(log.Contains((caseFolder.Path() / "preferences.json").string() + " is damaged", LogLevel::Error))
            << message;
        EXPECT_TRUE(log.Contains("Set aside as preferences.json.corrupt-1", LogLevel::Error)) << message;
        for (const std::string& problem : c.problems) EXPECT_NE(message.find(problem), std::string::npos) << problem << "\n" << message;
        // The damaged file is kept byte for byte, including the lines that could be read.
        EXPECT_EQ(caseData.ReadText("preferences.json.corrupt-1").Value(), c.content);
        // The count shows that no bad line left a value behind under another key.
        EXPECT_EQ(prefs.GetInt("Coins", -1), c.coinsKept ? 5 : -1);
        EXPECT_EQ(prefs.Count(), c.coinsKept ? 1u : 0u);
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_TRUE(prefs.FoundDamage());

        // What could be read is in a good file already; the bad one stays aside.
        log.Clear();
        // FoundDamage tells about a store's own load, so it is false here although the damaged
        // file still lies beside the good one.
        Preferences repaired(caseData, log);
        EXPECT_EQ(repaired.GetInt("Coins", -1), c.coinsKept ? 5 : -1);
        EXPECT_FALSE(repaired.FoundDamage());
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
        EXPECT_EQ(caseData.ReadText("preferences.json.corrupt-1").Value(), c.content);
    }
}

// Neither text is a valid preferences file. Number 1 is taken, so the damaged file gets the next
// free number, 2.
TEST_F(PreferencesTest, SetAsideNeverOverwritesAnEarlierOne) {
    ASSERT_TRUE(data.WriteText("preferences.json.corrupt-1", "first"));
    ASSERT_TRUE(data.WriteText("preferences.json", "second"));
    Preferences prefs(data, log);
    EXPECT_EQ(FileText("preferences.json.corrupt-1"), "first");
    EXPECT_EQ(FileText("preferences.json.corrupt-2"), "second");
    EXPECT_TRUE(log.Contains("Set aside as preferences.json.corrupt-2", LogLevel::Error));
}

TEST_F(PreferencesTest, UnfinishedWriteIsIgnored) {
    ASSERT_TRUE(Preferences(data, log).SetInt("Coins", 500));
    // The header promises one value and none follows, so reading this file would log damage.
    ASSERT_TRUE(data.WriteText("preferences.json.tmp", Header(1)));
    Preferences again(data, log);
    EXPECT_EQ(again.GetInt("Coins"), 500);
    EXPECT_FALSE(again.FoundDamage());
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
    // Only the holder of the folder's lock may know it for a leftover (DataFolder::RemoveUnfinishedWrites).
    EXPECT_TRUE(data.Exists("preferences.json.tmp"));
}

TEST_F(PreferencesTest, FailedWriteIsReportedAndChangesNothing) {
    Preferences prefs(data, log);
    ASSERT_TRUE(prefs.SetInt("Coins", 500));
    const std::string saved = FileText("preferences.json");

    // From here each change gets as far as the flush and fails there. The store must then still
    // match the file: the old value stays, the new key is absent and the deletions are undone.
    files.failFlush = true;
    EXPECT_FALSE(prefs.SetInt("Coins", 600));
    EXPECT_FALSE(prefs.SetString("Name", "new"));
    EXPECT_FALSE(prefs.DeleteKey("Coins"));
    EXPECT_FALSE(prefs.DeleteAll());
    EXPECT_TRUE(log.Contains((folder.Path() / "preferences.json").string() +
                                 ": flush failed: No space left on device",
                             LogLevel::Error));
    EXPECT_EQ(prefs.GetInt("Coins"), 500);
    EXPECT_FALSE(prefs.HasKey("Name"));
    // A failed change is dropped, not kept for a later Save.
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(FileText("preferences.json"), saved);
    // The failed writes leave no partial file behind.
    EXPECT_EQ(data.Files().Value(), std::vector<std::string>{"preferences.json"});

    // The same store works again once the disk does, without being reopened.
    files.failFlush = false;
    ASSERT_TRUE(prefs.SetInt("Coins", 600));
    EXPECT_EQ(Preferences(data, log).GetInt("Coins"), 600);
}

} // namespace
} // namespace platform
