/*
 * Plays whole missions in the ShootingRange scene and checks the level setup, the HUD, the timer,
 * rifle switching, pausing and the game over panel. MissionFlowTest supplies its own small mission
 * and StandInRifle; Play picks a level and lets the scene start, and FinishWith sets a score, asks
 * LevelManager to finish and steps until the panel is done. The mission, HUD and manager are
 * reached through their Instance calls, so Play must come before the other helpers. The closing
 * test uses the game's own first level and follows one shot from the HUD to the score.
 */
#include "app/GameManager.h"
#include "missions/GameOverPannel.h"
#include "missions/GamePlayPannelScript.h"
#include "missions/IMissionRifle.h"
#include "missions/LevelManager.h"
#include "missions/PrefManagerGS.h"
#include "missions/ShootedScript.h"
#include "missions/SniperScript.h"
#include "missions/UIManagerScript.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/services/TestAdScreen.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A rifle that only counts its rounds, standing in for the scoped rifle in these tests.
class StandInRifle : public platform::Component, public IMissionRifle {
public:
    // Keeps only the address, so the gun's data must outlive this rifle.
    void InitFrom(const GunShooting& gun) override { _gun = &gun; }
    void Shoot() override {
        // An empty magazine ignores the trigger: no shot is counted and no icon is taken away.
        if (inRound == 0) return;
        --inRound;
        ++shots;
        // The HUD is told after the round is gone, so the icons and inRound fall together. Without
        // a HUD the shot still counts.
        if (GamePlayPannelScript* hud = GamePlayPannelScript::Instance()) hud->SetShootOneBulletForBulletUI();
    }
    void ContinuesShoot() override { Shoot(); }
    void Reload() override {}
    bool IsContinues() const override { return false; }
    int CurrentBulletsInRound() const override { return inRound; }
    int AvaliableBullets() const override { return spare; }
    void SetBullets(int round, int spares) override {
        inRound = round;
        spare = spares;
    }
    platform::ObjectTemplate BulletIcon() const override { return {}; }
    glm::vec3 GunPoint() const override { return Transform().Position(); }

    const GunShooting* Gun() const { return _gun; }
    int inRound = 0;
    int spare = 0;
    int shots = 0;

private:
    const GunShooting* _gun = nullptr;
};

// total includes the first magazine: with 10 per round and 30 in total, a fresh rifle holds 10 and
// has 20 spare.
json RifleAsset(int id, int perRound, int total) {
    return {{"type", "GunShooting"},
            {"_gunId", id},
            {"_gunPref", "test/StandIn.json"},
            {"_sniperSettings",
             {{"_gunProperties", {{"_bulletsPerRound", perRound}, {"_totalBullets", total}}}}}};
}

// The pass mark and the first star share 150 points, so a passed run earns at least one star. Two
// stars start at 250 and three at 350.
json TestLevel(int no, float time, bool noTime, json rifles) {
    return {{"EnvironmentSetup",
             {{"_cityBackgroundPref", "missions/scenery/City.json"},
              {"_tragetManagerPref", "missions/rigs/StreetRig.json"},
              {"_mainCameraPos", {1, 3, 0}}}},
            {"LevelDetails",
             {{"_levelNo", no},
              {"_pointsNeededToCompleteLevel", 150},
              {"_minPointsForStar1", 150},
              {"_minPointsForStar2", 250},
              {"_minPointsForStar3", 350}}},
            {"GamePlaySettings", {{"_gamePlayTime", time}, {"_noTime", noTime}}},
            {"GunManagerSettings", {{"_gunArray", std::move(rifles)}}}};
}

// The real "ShootingRange" scene over a small mission of its own: level 1 timed (3 s), level 2 untimed
// with two rifles.
class MissionFlowTest : public EngineTest {
protected:
    MissionFlowTest() {
        // Registered before the template below is used, because its component is looked up by this
        // type name.
        engine->Registry().Register<StandInRifle>("StandInRifle");
        auto& content = engine->Content();
        content.Put("test/StandIn.json",
                    {{"name", "StandInRifle"}, {"components", {{{"type", "StandInRifle"}}}}});
        content.Put("test/RifleA.json", RifleAsset(11, 10, 30));
        content.Put("test/RifleB.json", RifleAsset(12, 5, 15));
        // Takes the place of the game's mission list, so the group with id 4 is the only one these
        // tests see.
        content.Put("missions/Missions.json",
                    {{"type", "LevelManagerScriptable"}, {"_levelgroups", {"missions/TestRange.json"}}});
        content.Put("missions/TestRange.json",
                    {{"type", "LevelGroup"},
                     {"_id", 4},
                     {"_groupName", "TEST RANGE"},
                     {"_isEnableDefault", true},
                     {"_levels",
                      {TestLevel(1, 3, false, {"test/RifleA.json"}),
                       TestLevel(2, 60, true, {"test/RifleA.json", "test/RifleB.json"})}}});
        // An empty scene under the chooser's name is enough to check that the game over panel
        // leaves for it.
        content.Put("scenes/LevelChooser.json", {{"objects", json::array()}});
    }

    void Play(int levelNo) {
        engine->Scenes().LoadScene("ShootingRange");
        GameManager& manager = *GameManager::Instance();
        // The choice is made after the load but before the first frames, in which LevelManager
        // takes up the current level. The group goes first, since GetLevel is given just a level
        // number.
        manager.SetCurrentLevelGroup(manager.GetLevelGroup(4));
        manager.SetCurrentLevel(manager.GetLevel(levelNo));
        Step(2);
    }
    LevelManager& Mission() const { return *LevelManager::Instance(); }
    platform::SceneObject& Canvas() const { return *engine->Find("Canvas"); }
    std::string Label(const std::string& path) const {
        return Canvas().Find(path)->GetComponent<platform::UiText>()->Text();
    }
    bool Shown(const std::string& path) const { return Canvas().Find(path)->ActiveInHierarchy(); }
    // Looked up again on each call, because a switch puts another rifle object in place. Returns
    // null while the mission has no rifle.
    StandInRifle* Rifle() const {
        platform::SceneObject* object = Mission().RifleObject();
        return object ? object->GetComponent<StandInRifle>() : nullptr;
    }
    GameOverPannel& Over() const { return *Canvas().Find("GameOver")->GetComponent<GameOverPannel>(); }
    // Ends the run with this score and waits for the panel to finish.
    void FinishWith(float score) {
        // The score must be in place before the request, since the panel grades the mission's
        // score when the run ends.
        Mission().score = score;
        Mission().RequetToFinishLevel();
        // Gives up after 100 frames so that a panel that never finishes fails the test instead of
        // hanging it.
        for (int i = 0; i < 100 && !(Shown("GameOver") && Over().Finished()); ++i) {
            // Every few missions an interstitial comes first: the player closes it.
            if (auto* ad = engine->FindObjectOfType<platform::TestAdScreen>(); ad && ad->CloseOffered())
                ad->Close();
            Step();
        }
        // A failed assertion here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(Over().Finished());
    }
};

TEST_F(MissionFlowTest, StartBuildsTheLevelAndTheHud) {
    Play(1);
    ASSERT_TRUE(Mission().level);
    EXPECT_EQ(Mission().level->levelNo(), 1);
    EXPECT_TRUE(engine->Find("World")->Find("City/CityScenery"));
    EXPECT_TRUE(engine->Find("World")->Find("Rig/StreetRig"));
    const glm::vec3 camera = engine->Find("Main Camera")->Transform().Position();
    // x and y are those of the level's _mainCameraPos, while the expected z is -333 and not the 0
    // given there.
    EXPECT_EQ(camera, glm::vec3(1, 3, -333));
    EXPECT_EQ(Label("GamePlay/Info/Level"), "LEVEL 1");
    EXPECT_EQ(Label("GamePlay/Info/Score"), "0 / 150");
    ASSERT_TRUE(Rifle());
    EXPECT_EQ(Rifle()->Gun()->gunId(), 11);
    EXPECT_EQ(Rifle()->inRound, 10);
    // 30 bullets in total less the 10 already in the magazine.
    EXPECT_EQ(Rifle()->spare, 20);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 10);
    // One rifle: no switch button.
    EXPECT_FALSE(Shown("GamePlay/Switch"));

    // Fire pressed: one round, one icon.
    GamePlayPannelScript::Instance()->PointerDownFuc();
    Step(3);
    EXPECT_EQ(Rifle()->shots, 1);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 9);
    // Setting the score directly does not go through a hit, so the HUD is told separately before
    // its label is read.
    Mission().score = 40;
    GamePlayPannelScript::Instance()->UpdatePointsWon(40);
    EXPECT_EQ(Label("GamePlay/Info/Score"), "40 / 150");
}

TEST_F(MissionFlowTest, BulletIconsFollowTheMagazineAndRefuseMoreThanTheirMaximum) {
    Play(1);
    GamePlayPannelScript& hud = *GamePlayPannelScript::Instance();
    hud.UpdateBulletUI(3);
    EXPECT_EQ(hud.VisibleBullets(), 3);
    // CurrentTrack is the index of the last visible icon, one less than the count: 3 icons give 2,
    // and a full magazine of 10 gives 9.
    EXPECT_EQ(hud.CurrentTrack(), 2);
    hud.SetShootOneBulletForBulletUI();
    EXPECT_EQ(hud.VisibleBullets(), 2);
    hud.ReloadForBulletUI();
    EXPECT_EQ(hud.VisibleBullets(), 10);
    EXPECT_EQ(hud.CurrentTrack(), 9);
    hud.UpdateBulletUI(50); // more than the icons: all of them
    EXPECT_EQ(hud.CurrentTrack(), 9);

    // Set before the call that logs, so that the expected error does not count against the test.
    expectLogErrors = true;
    hud.SetBulletPannel(31); // the rifle's maximum is 30
    Step();
    // A count over the maximum shows no icons at all, unlike UpdateBulletUI above, which caps at
    // the icons it has.
    EXPECT_EQ(hud.VisibleBullets(), 0);
    EXPECT_NE(LogText().find(
                  "Bullet Count Exceed\n Please check the maxCount of bullet maxCount:30 bullet Count:31"),
              std::string::npos)
        << LogText();
}

TEST_F(MissionFlowTest, CountdownEndsTheMissionInTheFrameItDropsBelowOneFrame) {
    Play(1);
    EXPECT_TRUE(Shown("GamePlay/Timer"));
    // Half a second before the end the label already reads 0.
    while (Mission().timer > 0.5f + 1e-4f) Step();
    EXPECT_EQ(Label("GamePlay/Timer"), "TIME LEFT: 0");
    EXPECT_FALSE(Mission().isGameOver);
    // The mission must still be running before each of these steps. No step follows the loop, so
    // the one that took the timer below a frame's length must itself have ended the mission.
    while (Mission().timer >= FrameTime) {
        EXPECT_FALSE(Mission().isGameOver);
        Step();
    }
    EXPECT_TRUE(Mission().isGameOver);
    EXPECT_TRUE(Shown("GameOver"));
}

TEST_F(MissionFlowTest, UntimedLevelHidesTheTimerAndNeverTimesOut) {
    Play(2);
    EXPECT_FALSE(Shown("GamePlay/Timer"));
    // Ten seconds beyond the level's _gamePlayTime of 60, which _noTime must make the mission
    // ignore.
    StepSeconds(70);
    EXPECT_FALSE(Mission().isGameOver);
    EXPECT_FALSE(Shown("GameOver"));
}

TEST_F(MissionFlowTest, GameOverGradesStoresAndPaysOnlyWhatIsNew) {
    struct Run {
        float score;
        const char* status;
        int stars;
        const char* rewardLabel;
        bool rewardShown;
        int coinsGained;
        int best;
        bool nextShown;
    };
    // The label is the reward for this run's stars less what the level has already paid, and only
    // a positive difference is shown and paid. One star is worth 30, so after the 40 for two stars
    // it reads 30 - 40 = -10 and pays nothing. A failed run after 60 reads 0 - 60 = -60.
    const Run runs[] = {
        {260, "COMPLETED", 2, "40", true, 40, 260, true},   // first pass, two stars
        {160, "COMPLETED", 1, "-10", false, 0, 260, true},  // one star after two: nothing
        {400, "COMPLETED", 3, "20", true, 20, 400, true},   // three stars: 60 - 40
        {149.9f, "FAILED", 0, "-60", false, 0, 400, false}, // just under the mark: hidden
    };
    // The runs share the saved scores and rewards, so their order matters: each row's expectations
    // depend on the rows above it.
    for (const Run& run : runs) {
        Play(1);
        // Read after the level has started, so the difference covers just what finishing pays.
        const int coins = ResourceManager::Coins();
        FinishWith(run.score);
        EXPECT_EQ(Label("GameOver/Sheet/Stats/Status"), run.status) << run.score;
        EXPECT_EQ(Label("GameOver/Sheet/Stats/Level"), "LEVEL 1");
        EXPECT_EQ(Label("GameOver/Sheet/Stats/Required/Value"), "150");
        EXPECT_EQ(Over().ShownStars(), run.stars) << run.score;
        EXPECT_EQ(Label("GameOver/Sheet/Stats/Reward/Amount"), run.rewardLabel) << run.score;
        EXPECT_EQ(Shown("GameOver/Sheet/Stats/Reward"), run.rewardShown) << run.score;
        EXPECT_EQ(ResourceManager::Coins() - coins, run.coinsGained) << run.score;
        EXPECT_EQ(PrefManagerGS::GetTopScore(1, 4), run.best);
        EXPECT_TRUE(Shown("GameOver/Sheet/Buttons"));
        EXPECT_EQ(Shown("GameOver/Sheet/Buttons/Next"), run.nextShown) << run.score;
    }
    // 40 from the first run and 20 from the third: the full three-star reward, paid once.
    EXPECT_EQ(GameManager::Instance()->GetRewardedAmount(1, 4), 60);
}

TEST_F(MissionFlowTest, FailedRunStoresItsTruncatedScoreAndOpensNothing) {
    Play(1);
    FinishWith(149.9f);
    // The stored score is a whole number cut down from 149.9, not rounded to 150, which would have
    // reached the pass mark. The panel's label keeps the fraction.
    EXPECT_EQ(PrefManagerGS::GetTopScore(1, 4), 149);
    EXPECT_TRUE(PrefManagerGS::IsLevelLocked(2, 4));
    const glm::vec4 red(1, 0, 0, 1);
    EXPECT_EQ(Canvas().Find("GameOver/Sheet/Stats/Status")->GetComponent<platform::UiText>()->Color(), red);
    EXPECT_EQ(Label("GameOver/Sheet/Stats/Score/Value"), "149.9");
}

TEST_F(MissionFlowTest, PassOpensTheNextLevelWhichTheNextButtonPlays) {
    Play(1);
    FinishWith(200);
    // 200 is over the 150 mark, and passing level 1 is what opens level 2.
    EXPECT_FALSE(PrefManagerGS::IsLevelLocked(2, 4));
    Over().NextLevel();
    Step(2);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel()->levelNo(), 2);
    // The manager's choice and the level the mission really built are checked separately, as the
    // first could change without a restart.
    EXPECT_EQ(Mission().level->levelNo(), 2);
    EXPECT_FALSE(Mission().isGameOver);
    // The last level has no next one.
    FinishWith(200);
    EXPECT_FALSE(Shown("GameOver/Sheet/Buttons/Next"));
    Over().LevelChooserScene();
    Step();
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "LevelChooser");
}

TEST_F(MissionFlowTest, SwitchingRiflesKeepsEachRiflesRounds) {
    Play(2);
    EXPECT_TRUE(Shown("GamePlay/Switch"));
    ASSERT_TRUE(Rifle());
    // Counts unlike a fresh rifle's 10 and 20, so finding 4 and 7 after two switches proves they
    // were kept and not refilled.
    Rifle()->SetBullets(4, 7);
    GamePlayPannelScript::Instance()->ToggleButton();
    Step();
    // The switch takes time: after one frame it is still going on, and the three seconds below are
    // enough for it to end.
    EXPECT_TRUE(Mission().isChangingWepon);
    StepSeconds(3);
    EXPECT_FALSE(Mission().isChangingWepon);
    ASSERT_TRUE(Rifle());
    EXPECT_EQ(Rifle()->Gun()->gunId(), 12);
    // The second rifle comes up fresh: 5 per round, and 15 - 5 = 10 spare.
    EXPECT_EQ(Rifle()->inRound, 5);
    EXPECT_EQ(Rifle()->spare, 10);
    // Back at the rifle's place.
    EXPECT_NEAR(Rifle()->Transform().Position().y, engine->Find("World/Gun")->Transform().Position().y, 1e-4);
    Rifle()->SetBullets(2, 3);
    GamePlayPannelScript::Instance()->ToggleButton();
    StepSeconds(3);
    EXPECT_EQ(Rifle()->Gun()->gunId(), 11);
    EXPECT_EQ(Rifle()->inRound, 4);
    EXPECT_EQ(Rifle()->spare, 7);
    // Putting the second rifle away saved its 2 rounds in its own slot, index 1. The HUD meanwhile
    // follows the rifle in hand, with 4.
    EXPECT_EQ(Mission().weponSetList[1].currentBulletsCount, 2);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 4);
}

TEST_F(MissionFlowTest, PauseStopsTimeAndTheBackKeyResumes) {
    Play(1);
    GamePlayPannelScript::Instance()->PauseButton();
    Step();
    // Frames still run at time scale 0, only without game time passing, so the back key can be
    // handled while the timer stands still.
    EXPECT_EQ(engine->Clock().TimeScale(), 0);
    EXPECT_TRUE(Shown("Pause"));
    // Read once the pause has taken hold, so that ten more frames must leave it unchanged.
    const float left = Mission().timer;
    Step(10);
    EXPECT_FLOAT_EQ(Mission().timer, left);
    engine->Input().PressBack();
    Step(2);
    EXPECT_EQ(engine->Clock().TimeScale(), 1);
    EXPECT_FALSE(Shown("Pause"));
    // The back key pauses again.
    engine->Input().PressBack();
    Step(2);
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_EQ(engine->Clock().TimeScale(), 0);
}

} // namespace

namespace {

// The game's own first level with the mission rifle: aimed at a standing target's head and fired from
// the HUD.
class RangeWithRifleTest : public EngineTest {};

TEST_F(RangeWithRifleTest, TheRifleFiredFromTheHudScoresAHeadShot) {
    engine->Scenes().LoadScene("ShootingRange");
    StepSeconds(1.0f); // the first target has risen
    LevelManager& mission = *LevelManager::Instance();
    SniperScript* rifle = SniperScript::Instance();
    ASSERT_TRUE(rifle);
    EXPECT_EQ(rifle->currentBulletsInRound, 10);
    EXPECT_EQ(rifle->avaliableBullets, 20);
    ShootedScript* target = engine->FindObjectOfType<ShootedScript>();
    ASSERT_TRUE(target);
    // The aim: the rifle (and the camera it carries) put on the head's line.
    const glm::vec3 head =
        target->Object().Find("Figure/Head")->Transform().TransformPoint({0.3f, 3.5f, 0}); // beside the eye
    platform::Transform& aim = rifle->Object().Transform();
    // Only x and y move onto the head's line; the rifle keeps its own z and so its distance from
    // the target.
    aim.SetPosition({head.x, head.y, aim.Position().z});
    GamePlayPannelScript::Instance()->PointerDownFuc();
    // Half a second gives the shot time to be fired and to reach the target before the results are
    // read.
    StepSeconds(0.5f);
    EXPECT_EQ(rifle->currentBulletsInRound, 9);
    EXPECT_EQ(mission.bulletsFired, 1);
    // The score started at 0, so these 50 points come from this one hit, which also kills the
    // target.
    EXPECT_FLOAT_EQ(mission.score, 50);
    EXPECT_TRUE(target->IsDead());
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 9);
}

} // namespace
