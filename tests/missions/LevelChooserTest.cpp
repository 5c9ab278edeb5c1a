/*
 * Checks the mission and level lists by loading the LevelChooser scene, tapping tiles as a finger
 * would and reading back labels, visibility and saved keys. The id saved under lastLevelGroupKey
 * links the two lists: tapping an open mission stores it, opening the scene with it set goes
 * straight to that mission's levels, and going back removes it. OpenChooser has to run before the
 * lookup helpers, which dereference what they find in the loaded scene.
 */
#include "app/GameManager.h"
#include "missions/LevelGroupPannelScript.h"
#include "missions/LevelGroupUITileScript.h"
#include "missions/LevelPannelScript.h"
#include "missions/LevelUITileScript.h"
#include "missions/UIManagerForLevelChooser.h"
#include "persistence/DataManager.h"
#include "persistence/PrefManager.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class LevelChooserTest : public EngineTest {
protected:
    LevelChooserTest() {
        // The scenes the chooser leaves for, kept empty here.
        engine->Content().Put("scenes/Build.json", {{"objects", json::array()}});
        engine->Content().Put("scenes/ShootingRange.json", {{"objects", json::array()}});
    }

    void OpenChooser() {
        // Tests also call this with a chooser already open, to rebuild the lists after changing
        // scores or keys. The three frames let the new scene start before anything is read.
        engine->Scenes().LoadScene("LevelChooser");
        Step(3);
    }
    platform::SceneObject& Chooser() const { return *engine->Find("Chooser"); }
    std::string Title() const {
        return Chooser().Find("Header/Title")->GetComponent<platform::UiText>()->Text();
    }
    std::string Stars() const {
        return Chooser().Find("Header/StarBox/Stars")->GetComponent<platform::UiText>()->Text();
    }
    platform::SceneObject& Groups() const { return *Chooser().Find("Groups"); }
    platform::SceneObject& Levels() const { return *Chooser().Find("Levels"); }
    LevelPannelScript& LevelPanel() const { return *Levels().GetComponent<LevelPannelScript>(); }
    const std::vector<platform::Ref<LevelGroupUITileScript>>& GroupTiles() const {
        return Groups().GetComponent<LevelGroupPannelScript>()->Tiles();
    }
    // A finger's tap on the middle of the tile.
    void Press(platform::Component& tile) {
        // The tile's rectangle is in layout space, so its centre is converted to screen
        // coordinates before it goes to the input.
        const platform::UiPlacement placement = platform::PlaceUi(tile.Object());
        const glm::vec2 at = placement.ToScreen(placement.rect.Center());
        engine->Input().PressFinger(0, at);
        // The finger goes down in one frame and up in the next, so the UI sees both halves of the
        // tap.
        Step();
        engine->Input().ReleaseFinger(0);
        Step();
    }
    void Back() {
        UIManagerForLevelChooser::Instance()->Back();
        Step(2);
    }
    GameManager& Manager() const { return *GameManager::Instance(); }
};

TEST_F(LevelChooserTest, FirstVisitListsMissionsWithOnlyDefaultOnesOpen) {
    OpenChooser();
    EXPECT_EQ(Title(), "SELECT MISSION");
    EXPECT_EQ(Stars(), "X 0");
    EXPECT_TRUE(Groups().ActiveInHierarchy());
    EXPECT_FALSE(Levels().ActiveInHierarchy());
    const auto& tiles = GroupTiles();
    // Asserted rather than expected, because the loop below indexes both lists with the same i.
    ASSERT_EQ(tiles.size(), Manager().LevelGroups().size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const LevelGroupUITile& tile = tiles[i]->Tile();
        EXPECT_EQ(tile.lvlGroup, Manager().LevelGroups()[i]);
        // On a first visit the default flag alone decides the lock. The lock image must agree with
        // the tile's flag, and a locked tile shows an empty name.
        EXPECT_EQ(tile.isLocked, !tile.lvlGroup->isEnableDefault());
        EXPECT_EQ(tiles[i]->Object().Find("Lock")->ActiveSelf(), tile.isLocked);
        EXPECT_EQ(tiles[i]->Object().Find("Pro")->ActiveSelf(), tile.lvlGroup->isProOperation());
        EXPECT_EQ(tiles[i]->Object().Find("Name")->GetComponent<platform::UiText>()->Text(),
                  tile.isLocked ? "" : tile.lvlGroup->groupName());
    }
    // A locked mission does nothing when tapped.
    Press(*tiles[1]);
    Step();
    EXPECT_FALSE(Levels().ActiveInHierarchy());
    // A tap on a locked mission must not save its id either, or the next visit would open its
    // levels.
    EXPECT_FALSE(PrefManager::HasKey(UIManagerForLevelChooser::lastLevelGroupKey));
}

TEST_F(LevelChooserTest, MissionOpensItsLevelsAndBackGoesToMissionsThenToTheBuildScene) {
    OpenChooser();
    Press(*GroupTiles()[0]);
    Step(2);
    EXPECT_EQ(PrefManager::GetInt(UIManagerForLevelChooser::lastLevelGroupKey),
              GroupTiles()[0]->Tile().lvlGroup->id());
    EXPECT_EQ(Title(), "SELECT LEVEL");
    EXPECT_TRUE(Levels().ActiveInHierarchy());
    EXPECT_FALSE(Groups().ActiveInHierarchy());
    const auto& tiles = LevelPanel().Tiles();
    ASSERT_EQ(tiles.size(), Manager().CurrentLevelGroup()->_levels.size());
    for (const auto& tile : tiles) {
        // With nothing played yet, level 1 is the only one open.
        const bool locked = tile->Tile().lvl->levelNo() != 1;
        EXPECT_EQ(tile->Tile().isLocked, locked);
        EXPECT_EQ(tile->Object().Find("Lock")->ActiveSelf(), locked);
        // A locked level shows no stars.
        EXPECT_EQ(tile->Object().Find("Stars/S0")->ActiveSelf(), !locked);
    }
    // A locked level does nothing when tapped.
    Press(*tiles[1]);
    Step(2);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "LevelChooser");

    Back();
    EXPECT_EQ(Title(), "SELECT MISSION");
    EXPECT_TRUE(Groups().ActiveInHierarchy());
    // The saved mission is dropped on leaving its levels, so a later visit starts at the mission
    // list.
    EXPECT_FALSE(PrefManager::HasKey(UIManagerForLevelChooser::lastLevelGroupKey));
    // With the mission list already showing, the back key leaves the chooser instead of changing
    // lists.
    engine->Input().PressBack();
    Step(2);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Build");
}

TEST_F(LevelChooserTest, StarsFromBestScoresAndALevelStartsTheRange) {
    OpenChooser();
    const auto first = Manager().LevelGroups()[0];
    const auto third = Manager().LevelGroups()[2];
    // Scores come from the levels' own star thresholds, so the expected counts don't depend on the
    // point values in the assets.
    Manager().SetTheTopScore(static_cast<int>(first->GetLevel(1)->minPointsForStar3()), 1, first->id());
    // Level 2 is opened explicitly because storing a score does not open the next level by itself:
    // level 2 gets a score too, yet level 3 is expected to stay locked.
    Manager().UnLockLevel(2, first->id());
    Manager().SetTheTopScore(static_cast<int>(first->GetLevel(2)->minPointsForStar1()), 2, first->id());
    Manager().SetTheTopScore(static_cast<int>(third->GetLevel(1)->minPointsForStar2()), 1, third->id());
    PrefManager::SetInt(UIManagerForLevelChooser::lastLevelGroupKey, first->id());
    // The first opening came before the scores were set, so the scene is loaded again to build its
    // tiles and star total from them.
    OpenChooser();
    // Back from a mission: the same mission's levels.
    EXPECT_EQ(Title(), "SELECT LEVEL");
    // 3 + 1 from the first mission and 2 from the third: the header adds up stars across missions,
    // not just the one on show.
    EXPECT_EQ(Stars(), "X 6");
    const auto& tiles = LevelPanel().Tiles();
    ASSERT_GE(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->EarnedStarsShown(), 3);
    EXPECT_EQ(tiles[1]->EarnedStarsShown(), 1);
    EXPECT_FALSE(tiles[1]->Tile().isLocked);
    EXPECT_TRUE(tiles[2]->Tile().isLocked);
    EXPECT_EQ(tiles[1]->Object().Find("NumberBack/Number")->GetComponent<platform::UiText>()->Text(), "2");

    Press(*tiles[1]);
    Step(2);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "ShootingRange");
    ASSERT_TRUE(Manager().CurrentLevel());
    EXPECT_EQ(Manager().CurrentLevel()->levelNo(), 2);
    EXPECT_EQ(Manager().CurrentLevelGroup(), first);
}

TEST_F(LevelChooserTest, EachMissionKeepsItsScrollPlace) {
    // A long mission: the first one's level 1 sixteen times over.
    json group = *engine->Content().Load("missions/CityStreets.json");
    json levels = json::array();
    for (int n = 1; n <= 16; ++n) {
        json level = group["_levels"][0];
        level["LevelDetails"]["_levelNo"] = n;
        levels.push_back(level);
    }
    group["_levels"] = levels;
    // The edited copy replaces the asset before the chooser opens, so the list is built with 16
    // levels, enough to scroll.
    engine->Content().Put("missions/CityStreets.json", group);
    const int id = group["_id"].get<int>();
    PrefManager::SetInt(UIManagerForLevelChooser::lastLevelGroupKey, id);
    OpenChooser();
    ASSERT_EQ(LevelPanel().Tiles().size(), 16u);
    // With no place saved for this mission the list opens at position 1.
    EXPECT_FLOAT_EQ(LevelPanel().VerticalNormalizedPosition(), 1);
    LevelPanel().SetVerticalNormalizedPosition(0.25f);
    LevelPanel().SaveScrollPos();
    // The place is stored under "vsr" plus the mission id, which keeps missions apart: id 7 would
    // use "vsr7".
    EXPECT_FLOAT_EQ(DataManager::GetFloat("vsr" + std::to_string(id)), 0.25f);

    // After a mission the list opens where it was left.
    engine->Scenes().LoadScene("ShootingRange");
    // Going through another scene replaces the panel, so the position has to come back from the
    // saved value and not from the old list.
    Step();
    OpenChooser();
    EXPECT_NEAR(LevelPanel().VerticalNormalizedPosition(), 0.25f, 1e-4);
}

} // namespace
