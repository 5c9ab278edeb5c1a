/*
 * Checks that stored files for the preferences, the data store and a saved build decode to values
 * built in code, and that today's code encodes the same values to the same bytes.
 * GoldenPreferences, GoldenEntries and GoldenBuild serve both directions, so a value changed there
 * no longer matches its file. Preferences are written in a temporary folder with objects of their
 * own, while the data file goes through the static DataManager and needs the fixture's engine. The
 * disabled test replaces the files that the other three tests read.
 */
#include "persistence/DataManager.h"
#include "persistence/KeyValue.h"
#include "persistence/MaterialSavePart.h"
#include "persistence/SaveNode.h"
#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Preferences.h"
#include "support/EngineFixture.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

// Files written by the game as players have them on their devices (tests/golden). Every later version
// must read them back unchanged: a change to the preferences checksum, to the escaping in data-file
// lines or to the saved-build text would otherwise make every player's files unreadable on the next
// start. A deliberate change of a format adds new files here; the old ones stay and must still read.
//
// The files were written once by GoldenFilesTest.DISABLED_WriteTodaysFiles with the game's own code:
//   af_tests --gtest_also_run_disabled_tests --gtest_filter=GoldenFilesTest.DISABLED_WriteTodaysFiles
namespace {

using Value = std::variant<int, float, std::string>;

// The alternative held by `value` picks the typed getter and setter in Read and Write, so the
// literal's type matters: 0 is checked as an int and 0.3f as a float.
struct Preference {
    std::string key;
    Value value;
};

// What the golden preferences file holds.
const std::vector<Preference>& GoldenPreferences() {
    // The last entry puts quotes, a backslash, a newline, a tab and non-ASCII text through the
    // escaping, in the key as well as in the value.
    static const std::vector<Preference> values = {
        {"Coins", 4321},
        {"NewUser3.0", 0},
        {"NormalizedSimulationSpeed", 0.3f},
        {"EnableVibration", 1},
        {"RatingTotalLeftToShow", -2},
        {"LastOrCurrentSelectGunId1.0", std::string("ak47")},
        {"LastTimeAOShowed", std::string("638400000000000000")},
        {"Ствол \"AK\" ✓", std::string("C:\\guns\\ak47 \"wood\" 🔫\n\tü")},
    };
    return values;
}

// What the golden data file holds, line by line.
const std::vector<KeyValue>& GoldenEntries() {
    // Values here are all text, numbers included. The last one ends in the control byte 0x01, for
    // which JSON has no short escape such as \n.
    static const std::vector<KeyValue> entries = {
        {"locked_ak47", "1"},     {"locked_ak47CCamoTiger", "0"},     {"rwdgr1lv2", "250"},
        {"TScGp1Lvl2", "1.5"},    {"backslash", "C:\\guns\\ak47\\"},  {"quote", "say \"hi\""},
        {"Ствол ✓", "Ствол 🔫 ü"}, {"control", "line\nnext\ttab\x01"},
    };
    return entries;
}

// What the golden saved build holds: a gun with a tinted, patterned stock, a plain grip and a sling
// switched off.
std::unique_ptr<SaveNode> GoldenBuild() {
    // Nodes are owned through unique_ptr and moved into their parent, which leaves the local
    // empty. The tree therefore grows from the leaves up: parts and children go in before the node
    // itself is moved.
    auto node = [](std::string name, bool enabled) {
        auto made = std::make_unique<SaveNode>();
        made->name = std::move(name);
        made->isEnabled = enabled;
        return made;
    };
    auto stock = node("Stock", true);
    auto camo = std::make_unique<MaterialSavePart>();
    camo->materialName = "CamoTiger";
    // 0.1, 1/3 and 0.7 have no exact binary form, so they come back equal only if the text keeps
    // enough digits; 0.25, 0.5 and 0.125 are exact.
    camo->propertyAndColors = {{"_CamoBlackTint", {0.f, 0.f, 0.f, 1.f}},
                               {"_CamoRedTint", {0.1f, 1.f / 3.f, 0.7f, 1.f}},
                               {"_CamoGreenTint", {0.25f, 0.5f, 0.125f, 0.5f}},
                               {"_CamoBlueTint", {1.f, 1.f, 1.f, 1.f}}};
    camo->propertyAndTextures = {{"_DetailTex1", "CamoDigital"}};
    stock->saveParts.push_back(std::move(camo));
    auto grip = node("Grip", true);
    auto metal = std::make_unique<MaterialSavePart>();
    metal->materialName = "GunMetal";
    // An empty texture name is still an entry: it must come back as a property with "" and not as
    // a missing property.
    metal->propertyAndTextures = {{"_DetailTex1", ""}};
    grip->saveParts.push_back(std::move(metal));
    auto body = node("Body", true);
    body->children.push_back(std::move(stock));
    body->children.push_back(std::move(grip));
    body->children.push_back(node("Sling", false));
    auto root = node("Gun_ak47", true);
    root->children.push_back(std::move(body));
    return root;
}

// The build passes this folder in as a macro. DISABLED_WriteTodaysFiles writes to the same place.
const std::filesystem::path Golden = AF_GOLDEN_DIR;

// ASSERT macros need a function returning void, so a failed read is recorded with EXPECT and gives
// "", and the calling test goes on to its own checks.
std::string GoldenBytes(const std::string& name) {
    platform::IoResult<std::string> bytes = platform::RealFileSystem().ReadFile(Golden / name);
    EXPECT_TRUE(bytes) << bytes.Error().message;
    return bytes ? bytes.Value() : "";
}

// Floats are compared bit by bit, because == would accept -0.0 for 0.0 and would reject a NaN that
// came back intact. Two different alternatives, say int 1 and float 1, reach the variant's == and
// are unequal.
bool Same(const Value& a, const Value& b) {
    const float* floatA = std::get_if<float>(&a);
    const float* floatB = std::get_if<float>(&b);
    if (floatA && floatB)
        return std::bit_cast<std::uint32_t>(*floatA) == std::bit_cast<std::uint32_t>(*floatB);
    return a == b;
}

// Uses only the key and the type of `like`. The defaults occur nowhere among the golden values, so
// an absent key shows up as a mismatch.
Value Read(const platform::Preferences& prefs, const Preference& like) {
    if (std::holds_alternative<int>(like.value)) return prefs.GetInt(like.key, -12345);
    if (std::holds_alternative<float>(like.value)) return prefs.GetFloat(like.key, -12345.f);
    return prefs.GetString(like.key, "<absent>");
}

void Write(platform::Preferences& prefs, const Preference& preference) {
    if (const int* number = std::get_if<int>(&preference.value))
        ASSERT_TRUE(prefs.SetInt(preference.key, *number));
    else if (const float* real = std::get_if<float>(&preference.value))
        ASSERT_TRUE(prefs.SetFloat(preference.key, *real));
    else
        ASSERT_TRUE(prefs.SetString(preference.key, std::get<std::string>(preference.value)));
}

// The file is read while `prefs` is still alive, so this counts on each Set having reached the
// file by the time it returns true.
std::string PreferencesWrittenToday() {
    platform::TemporaryFolder folder("golden-preferences");
    platform::RealFileSystem files;
    platform::DataFolder data(files, folder.Path());
    platform::DebugLog log;
    log.SetEcho(false);
    platform::Preferences prefs(data, log);
    for (const Preference& preference : GoldenPreferences()) Write(prefs, preference);
    return data.ReadText(prefs.FileName()).Value();
}

class GoldenFilesTest : public EngineTest {
protected:
    // Anything the store already holds would end up in the file too, so a caller has to start from
    // an empty store.
    std::string DataFileWrittenToday() {
        for (const KeyValue& entry : GoldenEntries())
            EXPECT_TRUE(DataManager::SetString(entry.key, entry.value));
        return engine->Data().ReadText("data_0_file.json").Value();
    }
};

// Sizes are asserted before any indexing. A failed ASSERT leaves only the current call, so
// siblings are still compared, and the nested traces spell out the path, for example Gun_ak47,
// Body, Stock.
void ExpectSameTree(const SaveNode& read, const SaveNode& expected) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(read.isEnabled, expected.isEnabled);
    ASSERT_EQ(read.saveParts.size(), expected.saveParts.size());
    for (std::size_t i = 0; i < expected.saveParts.size(); ++i) {
        // The pointer cast turns a part of another kind into null, which the next line reports.
        // The reference cast below would throw instead, which holds as long as GoldenBuild uses
        // material parts only.
        const auto* part = dynamic_cast<const MaterialSavePart*>(read.saveParts[i].get());
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(*part == dynamic_cast<const MaterialSavePart&>(*expected.saveParts[i]))
            << part->materialName;
    }
    ASSERT_EQ(read.children.size(), expected.children.size());
    for (std::size_t i = 0; i < expected.children.size(); ++i)
        ExpectSameTree(*read.children[i], *expected.children[i]);
}

TEST_F(GoldenFilesTest, ThePreferencesFileReadsBackEveryValue) {
    platform::TemporaryFolder folder("golden-preferences");
    platform::RealFileSystem files;
    platform::DataFolder data(files, folder.Path());
    ASSERT_TRUE(data.WriteText("preferences.json", GoldenBytes("preferences.json")));
    platform::DebugLog log;
    log.SetEcho(false);
    const platform::Preferences prefs(data, log);
    EXPECT_FALSE(prefs.FoundDamage());
    EXPECT_EQ(log.CountAtLeast(platform::LogLevel::Warning), 0u);
    // The loop below looks up expected keys only; the count is what catches an extra one.
    EXPECT_EQ(prefs.Count(), GoldenPreferences().size());
    for (const Preference& preference : GoldenPreferences())
        EXPECT_TRUE(Same(Read(prefs, preference), preference.value)) << preference.key;
    // Today's game writes the very same bytes.
    EXPECT_EQ(PreferencesWrittenToday(), GoldenBytes("preferences.json"));
}

TEST_F(GoldenFilesTest, TheDataFileReadsBackEveryValue) {
    // The file has to be in place before this test's first DataManager call.
    ASSERT_TRUE(engine->Data().WriteText("data_0_file.json", GoldenBytes("data_0_file.json")));
    for (const KeyValue& entry : GoldenEntries())
        EXPECT_EQ(DataManager::GetString(entry.key, "<absent>"), entry.value) << entry.key;
    EXPECT_EQ(DataManager::Instance()->Count(), GoldenEntries().size());
    // The store holds the text "1" and "1.5"; the number getters have to convert it.
    EXPECT_EQ(DataManager::GetInt("locked_ak47"), 1);
    EXPECT_EQ(DataManager::GetFloat("TScGp1Lvl2"), 1.5f);

    // Today's game writes the very same bytes (the file read above is read again as it was).
    ASSERT_TRUE(DataManager::DeleteAll());
    EXPECT_EQ(DataFileWrittenToday(), GoldenBytes("data_0_file.json"));
}

TEST_F(GoldenFilesTest, TheSavedBuildReadsBackEveryPart) {
    std::string problem;
    const std::unique_ptr<SaveNode> read = SaveNode::Parse(GoldenBytes("saved_build.json"), &problem);
    // An ASSERT, since the next line dereferences the parsed tree.
    ASSERT_NE(read, nullptr) << problem;
    ExpectSameTree(*read, *GoldenBuild());
    EXPECT_EQ(SaveNode::ToText(*GoldenBuild()), GoldenBytes("saved_build.json"));
}

// Once this has run, the byte comparisons only show that today's code agrees with itself.
TEST_F(GoldenFilesTest, DISABLED_WriteTodaysFiles) {
    platform::RealFileSystem files;
    ASSERT_TRUE(files.WriteFileAtomic(Golden / "preferences.json", PreferencesWrittenToday()));
    ASSERT_TRUE(files.WriteFileAtomic(Golden / "data_0_file.json", DataFileWrittenToday()));
    ASSERT_TRUE(files.WriteFileAtomic(Golden / "saved_build.json", SaveNode::ToText(*GoldenBuild())));
}

} // namespace
