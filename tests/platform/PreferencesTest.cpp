#include "platform/Preferences.h"

#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// The real file system whose file flush fails on demand, as on a full disk.
class FlushFailingFileSystem : public RealFileSystem {
public:
    bool failFlush = false;

    IoResult<> FlushFile(FileHandle file) override {
        if (failFlush) return IoError{IoErrorKind::Failed, "No space left on device"};
        return RealFileSystem::FlushFile(file);
    }
};

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { log.SetEcho(false); }

    std::string FileText(std::string_view name) {
        IoResult<std::string> text = data.ReadText(name);
        return text ? text.Value() : "<" + text.Error().message + ">";
    }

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
    EXPECT_EQ(prefs.GetFloat("Coins", 7.f), 7.f);
    EXPECT_EQ(prefs.GetString("Coins", "none"), "none");
    EXPECT_EQ(prefs.GetInt("NormalizedSimulationSpeed", 3), 3);
    EXPECT_EQ(prefs.GetInt("LastOrCurrentSelectGunId1.0", 3), 3);
    EXPECT_EQ(prefs.GetInt("Absent", 9), 9);
    EXPECT_EQ(prefs.GetInt("Absent"), 0);
    EXPECT_EQ(prefs.GetString("Absent"), "");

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

TEST_F(PreferencesTest, DirtyOnlyWhenSomethingChanged) {
    Preferences prefs(data, log);
    EXPECT_FALSE(prefs.IsDirty());
    prefs.SetFloat("Speed", 0.f);
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());

    prefs.SetFloat("Speed", 0.f);
    prefs.DeleteKey("Absent");
    EXPECT_FALSE(prefs.IsDirty());
    prefs.SetFloat("Speed", -0.f);
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("Speed", 0);
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(PreferencesTest, RestartReadsBackWhatWasSaved) {
    const std::string build = nlohmann::json{
        {"gun", "ak47"},
        {"parts", {"stock \"wood\"", "scope\\4x\n"}},
        {"padding",
         std::string(20000, 'x')}}.dump();
    const std::string utf8 = "Ствол ✓ 🔫 \t\"quoted\"";
    {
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
        ASSERT_TRUE(prefs.Save());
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

TEST_F(PreferencesTest, FloatsComeBackBitForBit) {
    using Limits = std::numeric_limits<float>;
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
    std::mt19937 random(1234);
    while (values.size() < 1000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    {
        Preferences prefs(data, log);
        for (std::size_t i = 0; i < values.size(); ++i) prefs.SetFloat("f" + std::to_string(i), values[i]);
        prefs.SetFloat("nan", Limits::quiet_NaN());
        ASSERT_TRUE(prefs.Save());
    }
    Preferences again(data, log);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(values[i]))
            << "value " << values[i];
    EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(PreferencesTest, UnusableFileIsSetAsideAndReported) {
    struct Case {
        std::string name;
        std::string content;
        std::vector<std::string> problems;
        std::optional<int> coinsKept;
    };
    const Case cases[] = {
        {"empty", "", {"the file is empty"}, {}},
        {"truncated", R"({"version": 1, "values": {"Coins": {"int": 5})", {"parse error at line 1"}, {}},
        {"not JSON", "Coins=5\n", {"parse error"}, {}},
        {"not an object", "[1, 2]", {"top level: expected an object"}, {}},
        {"unknown version",
         R"({"version": 2, "values": {"Coins": {"int": 5}}})",
         {"/version: expected 1"},
         {}},
        {"values not an object", R"({"version": 1, "values": [5]})", {"/values: expected an object"}, {}},
        {"wrong types",
         R"({"version": 1, "values": {"Coins": {"int": 5}, "Speed": {"float": "fast"}, "Name": {"string": 3},
                "Big": {"int": 4294967296}, "Half": {"int": 0.5}, "Bare": 7, "Two": {"int": 1, "float": 2},
                "Flag": {"bool": true}, "a/b": {"float": 1e300}}})",
         {"/values/Speed/float: not a valid float", "/values/Name/string: not a valid string",
          "/values/Big/int: not a valid int", "/values/Half/int", "/values/Bare: expected",
          "/values/Two: expected", "/values/Flag: unknown type \"bool\"", "/values/a~1b/float"},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder caseFolder("preferences-corrupt-test");
        DataFolder caseData(files, caseFolder.Path());
        ASSERT_TRUE(caseData.WriteText("preferences.json", c.content));
        log.Clear();

        Preferences prefs(caseData, log);
        EXPECT_TRUE(log.Contains((caseFolder.Path() / "preferences.json").string(), LogLevel::Error));
        EXPECT_TRUE(log.Contains("Set aside as preferences.json.corrupt-1", LogLevel::Error));
        for (const std::string& problem : c.problems)
            EXPECT_TRUE(log.Contains(problem, LogLevel::Error))
                << problem << "\nlog: " << log.Entries().at(0).message;
        EXPECT_FALSE(caseData.Exists("preferences.json"));
        EXPECT_EQ(caseData.ReadText("preferences.json.corrupt-1").Value(), c.content);
        EXPECT_EQ(prefs.GetInt("Coins", -1), c.coinsKept.value_or(-1));
        EXPECT_EQ(prefs.IsDirty(), c.coinsKept.has_value());

        // The store carries on: what could be read is saved into a good file and the bad one stays.
        prefs.SetInt("Coins", 6);
        ASSERT_TRUE(prefs.Save());
        log.Clear();
        Preferences again(caseData, log);
        EXPECT_EQ(again.GetInt("Coins"), 6);
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
        EXPECT_EQ(caseData.ReadText("preferences.json.corrupt-1").Value(), c.content);
    }
}

TEST_F(PreferencesTest, SetAsideNeverOverwritesAnEarlierOne) {
    ASSERT_TRUE(data.WriteText("preferences.json.corrupt-1", "first"));
    ASSERT_TRUE(data.WriteText("preferences.json", "second"));
    Preferences prefs(data, log);
    EXPECT_EQ(FileText("preferences.json.corrupt-1"), "first");
    EXPECT_EQ(FileText("preferences.json.corrupt-2"), "second");
    EXPECT_TRUE(log.Contains("Set aside as preferences.json.corrupt-2", LogLevel::Error));
}

TEST_F(PreferencesTest, UnfinishedWriteIsIgnoredAndRemoved) {
    {
        Preferences prefs(data, log);
        prefs.SetInt("Coins", 500);
        ASSERT_TRUE(prefs.Save());
    }
    ASSERT_TRUE(data.WriteText("preferences.json.tmp", R"({"version": 1, "val)"));
    Preferences again(data, log);
    EXPECT_EQ(again.GetInt("Coins"), 500);
    EXPECT_FALSE(data.Exists("preferences.json.tmp"));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    Preferences prefs(data, log);
    prefs.SetInt("Coins", 500);
    ASSERT_TRUE(prefs.Save());
    const std::string saved = FileText("preferences.json");

    prefs.SetInt("Coins", 600);
    files.failFlush = true;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains((folder.Path() / "preferences.json").string() +
                                 ": flush failed: No space left on device",
                             LogLevel::Error));
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(FileText("preferences.json"), saved);
    EXPECT_FALSE(data.Exists("preferences.json.tmp"));

    files.failFlush = false;
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(data, log).GetInt("Coins"), 600);
}

} // namespace
} // namespace platform
