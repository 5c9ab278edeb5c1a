#include "app/GameManager.h"
#include "missions/PrefManagerGS.h"
#include "persistence/DataManager.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Runs against one GameManager living in the fixture's engine. The manager pointer does not own
// it, so after a restart it has to be taken again from a newly created object, which is why
// RestartGame calls StartManager last.
class MissionProgressTest : public EngineTest {
protected:
    MissionProgressTest() { StartManager(); }

    void StartManager() { manager = &engine->CreateObject("GameManager").AddComponent<GameManager>(); }
    void RestartGame() {
        Restart();
        StartManager();
    }
    // A passed run as the game-over screen stores it: best score first, then the next level opens.
    void Pass(int groupId, int levelNo, int score) {
        // The score has to be stored first: UnLockLevel gets no score of its own, yet passing the
        // last level opens the next group only if the best score is high enough.
        manager->SetTheTopScore(score, levelNo, groupId);
        manager->UnLockLevel(levelNo + 1, groupId);
    }

    GameManager* manager = nullptr;
};

TEST_F(MissionProgressTest, CatalogueFromContentSortedWithRisingDifficulty) {
    const auto& groups = manager->LevelGroups();
    ASSERT_GE(groups.size(), 3u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(groups[i - 1]->id(), groups[i]->id());
        }
        ASSERT_GE(groups[i]->_levels.size(), 5u) << groups[i]->groupName();
        for (std::size_t n = 1; n < groups[i]->_levels.size(); ++n) {
            const Level& level = *groups[i]->_levels[n];
            const Level& before = *groups[i]->_levels[n - 1];
            EXPECT_GT(level.pointsNeededToCompleteLevel(), before.pointsNeededToCompleteLevel());
            // The scope sways no slower as the levels go on.
            EXPECT_GE(level.touchSettings._animatorSpeed, before.touchSettings._animatorSpeed);
        }
        EXPECT_EQ(manager->GetLevelGroup(groups[i]->id()), groups[i]);
    }
    EXPECT_EQ(manager->GetLevelGroup(999), nullptr);
    EXPECT_EQ(manager->GetLevel(2, groups[0]->id())->levelNo(), 2);
    EXPECT_EQ(manager->GetLevel(99, groups[0]->id()), nullptr);
}

TEST_F(MissionProgressTest, FreshInstallOpensFirstLevelsAndDefaultGroupsOnly) {
    for (const auto& group : manager->LevelGroups()) {
        // IsLevelLocked with a level number alone looks in the chosen group, so the group must be
        // chosen before its levels are asked about.
        manager->SetCurrentLevelGroup(group);
        EXPECT_EQ(manager->IsLevelGroupLocked(group->id()), !group->isEnableDefault()) << group->groupName();
        for (const auto& level : group->_levels)
            EXPECT_EQ(manager->IsLevelLocked(level->levelNo()),
                      !(group->isEnableDefault() && level->levelNo() == 1))
                << group->groupName() << " " << level->levelNo();
        // PrefManagerGS leaves the group's own lock out: level 1 counts as open here even in a
        // locked group, where the manager reports it as locked.
        EXPECT_FALSE(PrefManagerGS::IsLevelLocked(1, group->id()));
        EXPECT_TRUE(PrefManagerGS::IsLevelLocked(2, group->id()));
    }
    // Without a chosen group every level counts as locked; an unknown group is locked.
    manager->SetCurrentLevelGroup(nullptr);
    EXPECT_TRUE(manager->IsLevelLocked(1, 1));
    EXPECT_TRUE(manager->IsLevelGroupLocked(999));
}

TEST_F(MissionProgressTest, StarsFromThresholds) {
    Level level;
    level.levelDetails = {
        ._levelNo = 1, ._minPointsForStar1 = 100, ._minPointsForStar2 = 200, ._minPointsForStar3 = 300};
    // A mark counts once it is reached, so 100 gives one star, while 99.99 is not rounded up and
    // gives none. 250 lies between the second and third marks and gives two; far above the last
    // mark it stays at three.
    const std::pair<float, int> cases[] = {{99, 0},  {99.99f, 0}, {100, 1}, {199, 1},
                                           {250, 2}, {300, 3},    {1e5f, 3}};
    for (const auto& [points, stars] : cases)
        EXPECT_EQ(GameManager::GetStarForPoints(level, points), stars) << points;
}

TEST_F(MissionProgressTest, BestScoreKeepsTheHighestUnderItsKey) {
    manager->SetTheTopScore(250, 2, 1);
    manager->SetTheTopScore(120, 2, 1);
    EXPECT_EQ(manager->GetTopPointsForLevel(2, 1), 250);
    // The key is spelled out on purpose. Saved scores are found by this text, so a changed format
    // would leave existing progress unread.
    EXPECT_EQ(DataManager::GetInt("TScGp1Lvl2"), 250);
    EXPECT_EQ(PrefManagerGS::GetStrForLevel(2, 1), "Gp1Lvl2");
    // -1 is the chosen group.
    manager->SetCurrentLevelGroup(manager->GetLevelGroup(1));
    EXPECT_EQ(manager->GetTopPointsForLevel(2), 250);
    manager->SetTheTopScore(400, 2);
    EXPECT_EQ(DataManager::GetInt("TScGp1Lvl2"), 400);
}

TEST_F(MissionProgressTest, PassingLevelsOpensTheNextAndTheLastOpensTheNextGroup) {
    const auto first = manager->LevelGroups()[0];
    const auto second = manager->LevelGroups()[1];
    // Also serves as the last level's number, which relies on the levels being numbered 1 to count
    // without gaps.
    const int count = static_cast<int>(first->_levels.size());
    manager->SetCurrentLevelGroup(first);
    for (int n = 1; n < count; ++n) {
        // Checked before the pass as well as after it, so an unlock that reaches more than one
        // level ahead fails here.
        EXPECT_TRUE(manager->IsLevelLocked(n + 1));
        Pass(first->id(), n, static_cast<int>(first->GetLevel(n)->pointsNeededToCompleteLevel()));
        EXPECT_FALSE(manager->IsLevelLocked(n + 1));
        EXPECT_EQ(DataManager::GetInt("Gp" + std::to_string(first->id()) + "Lvl" + std::to_string(n + 1)), 1);
    }
    EXPECT_TRUE(manager->IsLevelGroupLocked(second->id()));

    // The last level with exactly its first star mark is not enough to open the next group.
    const int star1 = static_cast<int>(first->_levels.back()->minPointsForStar1());
    Pass(first->id(), count, star1);
    EXPECT_TRUE(manager->IsLevelGroupLocked(second->id()));
    // The flag for count + 1 is written although the group has no such level. It records that the
    // last level has been passed.
    EXPECT_EQ(DataManager::GetInt("Gp" + std::to_string(first->id()) + "Lvl" + std::to_string(count + 1)), 1);

    // The level past the last is open now, so a better run of the last level counts at once.
    manager->SetTheTopScore(star1 + 1, count, first->id());
    manager->UnLockLevel(count + 1, first->id()); // already open: nothing happens
    // Still locked although the best score is now above the mark. The next group opens only in the
    // call that first opens count + 1, so a later improvement does not open it.
    EXPECT_TRUE(manager->IsLevelGroupLocked(second->id()));
    manager->UnLockLevel(count, first->id()); // already open too
    EXPECT_TRUE(manager->IsLevelGroupLocked(second->id()));

    // A fresh profile: one point over the mark on the first pass opens the group.
    ASSERT_TRUE(DataManager::DeleteAll());
    for (int n = 1; n < count; ++n) Pass(first->id(), n, 1000);
    Pass(first->id(), count, star1 + 1);
    EXPECT_FALSE(manager->IsLevelGroupLocked(second->id()));
    EXPECT_EQ(DataManager::GetInt("Gp" + std::to_string(second->id())), 1);

    // Progress survives a restart of the game.
    RestartGame();
    // The new manager starts without this choice, and second comes from the catalogue loaded
    // before the restart, so only its id is used to find the group again.
    manager->SetCurrentLevelGroup(manager->GetLevelGroup(second->id()));
    EXPECT_FALSE(manager->IsLevelGroupLocked(second->id()));
    EXPECT_FALSE(manager->IsLevelLocked(1));
    EXPECT_TRUE(manager->IsLevelLocked(2));
    EXPECT_EQ(manager->GetTopPointsForLevel(count, first->id()), star1 + 1);
}

TEST_F(MissionProgressTest, LastGroupOpensNothingAndUnknownGroupsAreIgnored) {
    const auto last = manager->LevelGroups().back();
    const int count = static_cast<int>(last->_levels.size());
    // Runs up to and including count, so the last pass tries to open a group after the final one,
    // with a score meant to be above any mark.
    for (int n = 1; n <= count; ++n) Pass(last->id(), n, 100000);
    for (const auto& group : manager->LevelGroups())
        if (group != last && !group->isEnableDefault()) {
            // Groups enabled by default are left out because they are open without any progress.
            EXPECT_TRUE(manager->IsLevelGroupLocked(group->id()));
        }
    manager->UnLockLevel(2, 999);
    // The id is checked before anything is written, so no stray key is left behind.
    EXPECT_FALSE(DataManager::HasKey("Gp999Lvl2"));
}

TEST_F(MissionProgressTest, AllStarsSumsBestScoresOverEveryLevel) {
    EXPECT_EQ(PrefManagerGS::GetAllStars(), 0);
    const auto first = manager->LevelGroups()[0];
    const auto third = manager->LevelGroups()[2];
    // Scores sit exactly on a mark, which is enough for its star. The marks must be whole numbers,
    // since the cast would otherwise put the score just below. Level 2 has not been unlocked here,
    // and its stars count all the same.
    manager->SetTheTopScore(static_cast<int>(first->GetLevel(1)->minPointsForStar3()), 1, first->id());
    manager->SetTheTopScore(static_cast<int>(first->GetLevel(2)->minPointsForStar2()), 2, first->id());
    manager->SetTheTopScore(static_cast<int>(third->GetLevel(1)->minPointsForStar1()), 1, third->id());
    EXPECT_EQ(PrefManagerGS::GetAllStars(), 3 + 2 + 1);
}

TEST_F(MissionProgressTest, RewardPaidPerLevelUnderItsKey) {
    manager->SetCurrentLevelGroup(manager->GetLevelGroup(2));
    // Takes the amount first, then the level, and stores it for the chosen group, here 2. A level
    // that was never paid reads as 0.
    manager->SetRewardedAmountToLevel(40, 3);
    EXPECT_EQ(DataManager::GetInt("rwdgr2lv3"), 40);
    EXPECT_EQ(manager->GetRewardedAmount(3, 2), 40);
    EXPECT_EQ(manager->GetRewardedAmount(4), 0);
}

// Builds a catalogue of one group in memory, so a test can bend a single field and load the result
// through the real loader.
class MissionContentTest : public EngineTest {
protected:
    nlohmann::json Group(nlohmann::json levels) {
        return {{"type", "LevelGroup"}, {"_id", 7}, {"_groupName", "TEST"}, {"_levels", std::move(levels)}};
    }
    // Gives a level just enough to load; the fields left out take their defaults. In nlohmann's
    // braces a list of pairs that start with a string becomes an object, while a single path in
    // braces becomes an array of one.
    nlohmann::json LevelNo(int no, float pass = 100) {
        return {{"EnvironmentSetup", {{"_tragetManagerPref", "missions/rigs/StreetRig.json"}}},
                {"LevelDetails", {{"_levelNo", no}, {"_pointsNeededToCompleteLevel", pass}}},
                {"GunManagerSettings", {{"_gunArray", {"missions/rifles/Scout.json"}}}}};
    }
    // Both files must be in the content before Load, which follows the catalogue's path to the
    // group. The paths are the same on each call, so a later call replaces the earlier group.
    LevelManagerScriptable LoadWith(nlohmann::json group) {
        engine->Content().Put("missions/Test.json", {{"type", "LevelManagerScriptable"},
                                                     {"_levelgroups", {"missions/TestGroup.json"}}});
        engine->Content().Put("missions/TestGroup.json", std::move(group));
        return LevelManagerScriptable::Load(engine->Content(), "missions/Test.json");
    }
    // Returns the file, the JSON pointer and the problem as one line, or an empty string if the
    // group loads. Other exception types are not caught and fail the test.
    std::string ErrorOf(nlohmann::json group) {
        try {
            LoadWith(std::move(group));
        } catch (const platform::ContentError& error) {
            return error.File() + " " + error.Pointer() + ": " + error.Problem();
        }
        return "";
    }
};

TEST_F(MissionContentTest, SameNumberTwiceFindsTheFirstAndNullsAreSkipped) {
    const LevelManagerScriptable catalogue =
        LoadWith(Group({LevelNo(1, 10), nullptr, LevelNo(2, 20), LevelNo(2, 30)}));
    const auto group = catalogue.GetGroup(7);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetLevel(2)->pointsNeededToCompleteLevel(), 20);
    // One above the highest number, not the number of entries: 1, 2, 2 gives 3.
    EXPECT_EQ(group->GetNextLevelNeedToAdd(), 3);
    // Defaults of a rifle file that gives only some of its fields.
    const GunShooting& rifle = *group->GetLevel(1)->gunManagerSettings._gunArray.at(0);
    EXPECT_EQ(rifle._sniperSettings._reloadSettings._reloadVec, glm::vec2(1, -14));
    const WeponSet set = WeponSet::For(rifle);
    EXPECT_EQ(set.currentBulletsCount, 10);
    EXPECT_EQ(set.avaliableBulletWithoutLoad, 20);
}

TEST_F(MissionContentTest, AuthoringOperationsKeepNumbersUnique) {
    LevelGroup group;
    EXPECT_EQ(group.GetNextLevelNeedToAdd(), 1);
    auto one = std::make_shared<Level>();
    EXPECT_TRUE(group.AddLevel(one));
    // A new Level has number 1 by default, so this one clashes with the first and is refused.
    EXPECT_FALSE(group.AddLevel(std::make_shared<Level>()));
    auto three = std::make_shared<Level>();
    three->levelDetails._levelNo = 3;
    EXPECT_TRUE(group.AddLevel(three));
    // The gap at 2 is not filled: the highest number is 3, so the next is 4.
    EXPECT_EQ(group.GetNextLevelNeedToAdd(), 4);
    auto newOne = std::make_shared<Level>();
    newOne->levelDetails._pointsNeededToCompleteLevel = 55;
    // Replaces the level that has the same number, here 1.
    group.UpdateLevel(newOne);
    EXPECT_EQ(group.GetLevel(1)->pointsNeededToCompleteLevel(), 55);
    group.RemoveLevel(1);
    EXPECT_FALSE(group.ContainsLevel(1));
    EXPECT_TRUE(group.ContainsLevel(*three));
    EXPECT_TRUE(group.IsChanged());
}

TEST_F(MissionContentTest, BadContentNamesFileAndField) {
    // Each case breaks one thing in an otherwise valid group, so the error found can only be the
    // intended one.
    nlohmann::json noRifle = LevelNo(1);
    noRifle["GunManagerSettings"]["_gunArray"] = nlohmann::json::array();
    nlohmann::json typo = LevelNo(1);
    typo["LevelDetails"]["_levelNumber"] = 2;
    nlohmann::json zero = LevelNo(0);
    nlohmann::json hp = LevelNo(1);
    hp["TragetSettings"] = {{"RandomTragetSetting", {{"_targetHp", 0}}}};
    nlohmann::json badDefault = Group({LevelNo(1)});
    // The default level is a level number, not an index, and has to exist in the group, which
    // holds only level 1.
    badDefault["_defaultLevel"] = 4;
    const std::pair<nlohmann::json, std::string> cases[] = {
        {Group({noRifle}),
         "missions/TestGroup.json /_levels/0/GunManagerSettings/_gunArray: a level needs at least one rifle"},
        {Group({typo}), "missions/TestGroup.json /_levels/0/LevelDetails/_levelNumber: unknown field"},
        {Group({zero}), "missions/TestGroup.json /_levels/0/LevelDetails/_levelNo: level numbers start at 1"},
        {Group({hp}), "missions/TestGroup.json /_levels/0/TragetSettings/RandomTragetSetting/_targetHp: a "
                      "target's health must be above 0"},
        {badDefault, "missions/TestGroup.json /_defaultLevel: the group has no level 4"},
    };
    for (const auto& [group, message] : cases) EXPECT_EQ(ErrorOf(group), message);
}

} // namespace
