#include "persistence/DataManager.h"

#include "platform/DataFolder.h"
#include "platform/Preferences.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The lines of a data file holding "<prefix><i>" = i for i in [from, to).
std::string EntryLines(const std::string& prefix, int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += ToLine({prefix + std::to_string(i), std::to_string(i)}) + "\n";
    return text;
}

class DataManagerTest : public EngineTest {
protected:
    std::string FullPath(const std::string& name) const { return (dataFolder.Path() / name).string(); }
    std::string FileText(const std::string& name) {
        platform::IoResult<std::string> text = engine->Data().ReadText(name);
        return text ? text.Value() : "<" + text.Error().message + ">";
    }
    std::string Registry() { return engine->Prefs().GetString(DataManager::filePathKey, "<none>"); }
    std::string RegistryOf(const Names& names) {
        FilePaths paths;
        for (const std::string& name : names) paths.filePtahs.push_back(FullPath(name));
        return ToJson(paths);
    }
    // Puts data files and their registry in place before the store first loads.
    void Prepare(const std::vector<std::pair<std::string, std::string>>& files) {
        Names names;
        for (const auto& [name, text] : files) {
            ASSERT_TRUE(engine->Data().WriteText(name, text));
            names.push_back(name);
        }
        ASSERT_TRUE(engine->Prefs().SetString(DataManager::filePathKey, RegistryOf(names)));
    }
    Names DataFiles() {
        Names names;
        const Names all = engine->Data().Files().Value();
        for (const std::string& name : all)
            if (name.starts_with("data_")) names.push_back(name);
        return names;
    }
};

TEST_F(DataManagerTest, FirstEntryCreatesTheFirstFileAndTheRegistry) {
    EXPECT_FALSE(DataManager::HasKey("locked_ak47"));
    EXPECT_EQ(DataFiles(), Names{});

    ASSERT_TRUE(DataManager::SetInt("locked_ak47", 1));
    EXPECT_EQ(FileText("data_0_file.json"), "{\"key\":\"locked_ak47\",\"value\":\"1\"}\n");
    EXPECT_EQ(Registry(), "{\"filePtahs\":[\"" + FullPath("data_0_file.json") + "\"]}");

    // The store is one surviving object, made on first use.
    platform::SceneObject* store = engine->Find("DataManager");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetComponent<DataManager>(), DataManager::Instance());
    EXPECT_EQ(&store->Scene(), &engine->Scenes().SurvivingScene());
}

TEST_F(DataManagerTest, ValuesAreTextAndReadBackUnderBothNamesAfterARestart) {
    ASSERT_TRUE(DataManager::SetInt("Gp1", 100));
    ASSERT_TRUE(DataManager::SetFloat("vsr2", 0.25f));
    ASSERT_TRUE(DataManagerGS::SetString("music", "on \"loud\"\n"));
    ASSERT_TRUE(DataManagerGS::SetString("notANumber", "12abc"));
    ASSERT_TRUE(DataManager::SetFloat("third", 1.f / 3.f));
    EXPECT_EQ(DataManager::GetString("Gp1"), "100");
    EXPECT_EQ(DataManager::GetString("vsr2"), "0.25");

    Restart();
    EXPECT_EQ(DataManagerGS::GetInt("Gp1", -1), 100);
    EXPECT_EQ(DataManagerGS::GetFloat("vsr2", -1.f), 0.25f);
    EXPECT_EQ(DataManager::GetFloat("third"), 1.f / 3.f);
    EXPECT_EQ(DataManager::GetString("music"), "on \"loud\"\n");
    EXPECT_EQ(DataManager::GetFloat("Gp1"), 100.f);
    // Text that is not a number reads as 0, an absent key as the default.
    EXPECT_EQ(DataManager::GetInt("notANumber", 7), 0);
    EXPECT_EQ(DataManager::GetInt("vsr2", 7), 0);
    EXPECT_EQ(DataManager::GetFloat("music", 7.f), 0.f);
    EXPECT_EQ(DataManager::GetInt("absent", 7), 7);
    EXPECT_EQ(DataManager::GetString("absent", "none"), "none");
    EXPECT_EQ(DataManager::Instance()->Count(), 5u);
    EXPECT_EQ(DataFiles(), Names{"data_0_file.json"});
}

TEST_F(DataManagerTest, NewEntriesGoToTheFirstFileWithRoomElseToANewFile) {
    // data_0 full, data_1 with room: new entries go to data_1 until it is full too.
    Prepare({{"data_0_file.json", EntryLines("a", 0, 10000)}, {"data_1_file.json", EntryLines("b", 0, 9999)}});
    ASSERT_TRUE(DataManager::SetInt("new1", 1));
    EXPECT_EQ(FileText("data_0_file.json"), EntryLines("a", 0, 10000));
    EXPECT_EQ(FileText("data_1_file.json"), EntryLines("b", 0, 9999) + EntryLines("new", 1, 2));

    // Both full: a new file numbered by the count of files, and the registry names all three.
    ASSERT_TRUE(DataManager::SetInt("new2", 2));
    EXPECT_EQ(FileText("data_2_file.json"), EntryLines("new", 2, 3));
    EXPECT_EQ(Registry(), RegistryOf({"data_0_file.json", "data_1_file.json", "data_2_file.json"}));

    // Replacing an entry rewrites its own file only.
    ASSERT_TRUE(DataManager::SetInt("a5000", -5));
    EXPECT_EQ(FileText("data_2_file.json"), EntryLines("new", 2, 3));
    Restart();
    EXPECT_EQ(DataManager::GetInt("a5000"), -5);
    EXPECT_EQ(DataManager::GetInt("b9998"), 9998);
    EXPECT_EQ(DataManager::GetInt("new1"), 1);
    EXPECT_EQ(DataManager::GetInt("new2"), 2);
    EXPECT_EQ(DataManager::Instance()->Count(), 20001u);
}

TEST_F(DataManagerTest, FilesLoadInTextOrderAndTheFirstOfTwoEqualKeysWins) {
    // data_10 sorts before data_2: its line for "k" is the one read and the one replaced.
    Prepare({{"data_2_file.json", ToLine({"k", "from 2"}) + "\n"},
             {"data_10_file.json", ToLine({"x", "1"}) + "\n" + ToLine({"k", "from 10"}) + "\n" + ToLine({"k", "again"}) + "\n"}});
    EXPECT_EQ(DataManager::GetString("k"), "from 10");
    EXPECT_EQ(DataManager::Instance()->FilePathsInOrder(),
              (Names{FullPath("data_10_file.json"), FullPath("data_2_file.json")}));

    ASSERT_TRUE(DataManager::SetString("k", "new"));
    EXPECT_EQ(FileText("data_10_file.json"),
              ToLine({"x", "1"}) + "\n" + ToLine({"k", "new"}) + "\n" + ToLine({"k", "again"}) + "\n");
    EXPECT_EQ(FileText("data_2_file.json"), ToLine({"k", "from 2"}) + "\n");
    Restart();
    EXPECT_EQ(DataManager::GetString("k"), "new");
}

TEST_F(DataManagerTest, DeleteKeyReachesTheDiskWithTheNextWriteToItsFile) {
    for (int i = 0; i < 4; ++i) {
        std::string key = "k"; // appended to: g++ 12 takes "k" + std::to_string(i) for an overlapping copy
        key += std::to_string(i);
        ASSERT_TRUE(DataManager::SetInt(key, i));
    }
    DataManager::DeleteKey("k1");
    DataManager::DeleteKey("absent");
    EXPECT_FALSE(DataManager::HasKey("k1"));
    Restart();
    EXPECT_EQ(DataManager::GetInt("k1", -1), 1); // the file was not written since

    DataManager::DeleteKey("k1");
    // The lines behind the deleted one moved up: replacing k3 replaces its own line.
    ASSERT_TRUE(DataManager::SetInt("k3", 30));
    EXPECT_EQ(FileText("data_0_file.json"), ToLine({"k0", "0"}) + "\n" + ToLine({"k2", "2"}) + "\n" + ToLine({"k3", "30"}) + "\n");
    Restart();
    EXPECT_FALSE(DataManager::HasKey("k1"));
    EXPECT_EQ(DataManager::GetInt("k2"), 2);
    EXPECT_EQ(DataManager::GetInt("k3"), 30);
}

TEST_F(DataManagerTest, DeleteKeyLeavesAnEntryIndexedElsewhereAlone) {
    // The later "k" line is a duplicate: deleting "a" must not move the index of the first "k".
    Prepare({{"data_0_file.json", ToLine({"k", "first"}) + "\n"},
             {"data_1_file.json", ToLine({"a", "1"}) + "\n" + ToLine({"k", "second"}) + "\n"}});
    ASSERT_EQ(DataManager::GetString("k"), "first");
    DataManager::DeleteKey("a");
    ASSERT_TRUE(DataManager::SetString("k", "changed"));
    EXPECT_EQ(FileText("data_0_file.json"), ToLine({"k", "changed"}) + "\n");
}

TEST_F(DataManagerTest, DeleteAllRemovesTheDataFilesOnly) {
    ASSERT_TRUE(DataManager::SetInt("locked_ak47", 1));
    ASSERT_TRUE(engine->Prefs().SetInt("Coins", 500));
    ASSERT_TRUE(engine->Data().WriteText("analytics.jsonl", "{}\n"));
    const std::string registry = Registry();

    EXPECT_TRUE(DataManager::DeleteAll());
    EXPECT_FALSE(DataManager::HasKey("locked_ak47"));
    EXPECT_EQ(DataFiles(), Names{});
    EXPECT_EQ(Registry(), registry); // names a missing file now: skipped
    EXPECT_EQ(engine->Prefs().GetInt("Coins"), 500);
    EXPECT_TRUE(engine->Data().Exists("analytics.jsonl"));

    ASSERT_TRUE(DataManager::SetInt("fresh", 1));
    EXPECT_EQ(FileText("data_0_file.json"), ToLine({"fresh", "1"}) + "\n");
}

TEST_F(DataManagerTest, SceneCopyOfTheStoreRemovesItself) {
    // The first store brought by a scene becomes the store; a later copy destroys its own object.
    platform::SceneObject& first = engine->CreateObject("Store");
    first.AddComponent<DataManager>();
    EXPECT_EQ(DataManager::Instance(), first.GetComponent<DataManager>());
    ASSERT_TRUE(DataManager::SetInt("k", 1));

    engine->CreateObject("Store copy").AddComponent<DataManager>();
    Step();
    EXPECT_EQ(engine->Find("Store copy"), nullptr);
    EXPECT_EQ(DataManager::Instance(), first.GetComponent<DataManager>());
    EXPECT_EQ(DataManager::GetInt("k"), 1);
    EXPECT_EQ(engine->Find("DataManager"), nullptr);
}

TEST_F(DataManagerTest, TestEntryCountsTheIndexedKeys) {
    ASSERT_TRUE(DataManager::SetInt("a", 1));
    ASSERT_TRUE(DataManager::Instance()->AddTestEntry());
    ASSERT_TRUE(DataManager::Instance()->AddTestEntry());
    EXPECT_EQ(DataManager::GetInt("key_2"), 100);
    EXPECT_EQ(DataManager::GetInt("key_3"), 100);
}

// --- where the store goes on past damage ---

TEST_F(DataManagerTest, LostRegistryNeverCostsTheEntriesOfAnExistingFile) {
    ASSERT_TRUE(DataManager::SetInt("locked_ak47", 1));
    for (const std::string& registry : {std::string("<deleted>"), std::string("{\"filePtahs\": [1, 2"), std::string("[]")}) {
        SCOPED_TRACE(registry);
        if (registry == "<deleted>")
            ASSERT_TRUE(engine->Prefs().DeleteKey(DataManager::filePathKey));
        else
            ASSERT_TRUE(engine->Prefs().SetString(DataManager::filePathKey, registry));
        Restart();
        expectLogErrors = true;
        EXPECT_EQ(DataManager::GetInt("locked_ak47"), 1);
        ASSERT_TRUE(DataManager::SetInt("locked_m4", 1));
        EXPECT_EQ(FileText("data_0_file.json"), ToLine({"locked_ak47", "1"}) + "\n" + ToLine({"locked_m4", "1"}) + "\n");
        EXPECT_EQ(Registry(), RegistryOf({"data_0_file.json"}));
        DataManager::DeleteKey("locked_m4");
        ASSERT_TRUE(DataManager::SetInt("locked_ak47", 1));
    }
}

TEST_F(DataManagerTest, RegistryOfAnotherFolderFindsTheFilesHere) {
    // The data folder moved (a restored backup, a new install path): the names still lead to the files.
    Prepare({{"data_0_file.json", EntryLines("a", 0, 3)}});
    ASSERT_TRUE(engine->Prefs().SetString(DataManager::filePathKey,
                                          "{\"filePtahs\":[\"/old/place/data_0_file.json\",\"/old/place/data_1_file.json\"]}"));
    EXPECT_EQ(DataManager::GetInt("a2"), 2);
    EXPECT_EQ(Registry(), RegistryOf({"data_0_file.json"}));
}

TEST_F(DataManagerTest, UnreadableLineCostsOnlyItself) {
    expectLogErrors = true;
    const std::string damaged = EntryLines("a", 0, 2) + "{\"key\":\"a2\",\"val\n" + EntryLines("a", 3, 5);
    Prepare({{"data_0_file.json", damaged}, {"data_1_file.json", EntryLines("b", 0, 2)}});

    // Every later line and file is read.
    EXPECT_EQ(DataManager::GetInt("a4", -1), 4);
    EXPECT_EQ(DataManager::GetInt("b1", -1), 1);
    EXPECT_FALSE(DataManager::HasKey("a2"));
    EXPECT_TRUE(engine->Log().Contains(FullPath("data_0_file.json") + " has lines that cannot be read: line 3: ",
                                       platform::LogLevel::Error))
        << LogText();
    EXPECT_EQ(FileText("data_0_file.json.corrupt-1"), damaged);
    EXPECT_EQ(FileText("data_0_file.json"), EntryLines("a", 0, 2) + EntryLines("a", 3, 5));

    // A value written after the bad line is there after a restart, without a new report.
    ASSERT_TRUE(DataManager::SetInt("a2", 22));
    engine->Log().Clear();
    Restart();
    EXPECT_EQ(DataManager::GetInt("a2"), 22);
    EXPECT_EQ(DataManager::GetInt("a4"), 4);
    EXPECT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Warning), 0u) << LogText();
    EXPECT_EQ(FileText("data_0_file.json.corrupt-1"), damaged);
}

TEST_F(DataManagerTest, FileOfThatNameIsNeverOverwritten) {
    // A data file that appeared after loading: a new file takes the next free number instead.
    Prepare({{"data_0_file.json", EntryLines("a", 0, 10000)}});
    ASSERT_EQ(DataManager::Instance()->Count(), 10000u);
    ASSERT_TRUE(engine->Data().WriteText("data_1_file.json", "kept"));
    ASSERT_TRUE(DataManager::SetInt("new", 1));
    EXPECT_EQ(FileText("data_1_file.json"), "kept");
    EXPECT_EQ(FileText("data_2_file.json"), ToLine({"new", "1"}) + "\n");
}

} // namespace
