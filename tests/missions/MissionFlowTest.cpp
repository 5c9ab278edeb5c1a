#include "app/GameManager.h"
#include "missions/GameOverPannel.h"
#include "missions/GamePlayPannelScript.h"
#include "missions/LevelManager.h"
#include "missions/PrefManagerGS.h"
#include "missions/ShootedScript.h"
#include "missions/SniperScript.h"
#include "missions/UIManagerScript.h"
#include "persistence/ResourceManager.h"
#include "platform/Audio.h"
#include "platform/AudioDevice.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Physics3D.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/services/TestAdScreen.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using nlohmann::json;

json RifleAsset(int id, int perRound, int total) {
    return {{"type", "GunShooting"},
            {"_gunId", id},
            {"_gunPref", "missions/templates/MissionRifle.json"},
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
        auto& content = engine->Content();
        content.Put("test/RifleA.json", RifleAsset(11, 10, 30));
        content.Put("test/RifleB.json", RifleAsset(12, 5, 15));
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
        content.Put("scenes/LevelChooser.json", {{"objects", json::array()}});
    }

    void Play(int levelNo) {
        engine->Scenes().LoadScene("ShootingRange");
        GameManager& manager = *GameManager::Instance();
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
    SniperScript* Rifle() const { return Mission().Rifle(); }
    static void SetRounds(SniperScript& rifle, int inRound, int spare) {
        rifle.currentBulletsInRound = inRound;
        rifle.avaliableBullets = spare;
    }
    GameOverPannel& Over() const { return *Canvas().Find("GameOver")->GetComponent<GameOverPannel>(); }
    // Ends the run with this score and waits for the panel to finish.
    void FinishWith(float score) {
        Mission().score = score;
        Mission().RequetToFinishLevel();
        for (int i = 0; i < 100 && !(Shown("GameOver") && Over().Finished()); ++i) {
            // Every few missions an interstitial comes first: the player closes it.
            if (auto* ad = engine->FindObjectOfType<platform::TestAdScreen>(); ad && ad->CloseOffered())
                ad->Close();
            Step();
        }
        ASSERT_TRUE(Over().Finished());
    }
};

TEST_F(MissionFlowTest, StartBuildsTheLevelAndTheHud) {
    Play(1);
    ASSERT_TRUE(Mission().level);
    EXPECT_EQ(Mission().level->levelNo(), 1);
    EXPECT_TRUE(engine->Find("World")->Find("City/CityScenery"));
    EXPECT_TRUE(engine->Find("World")->Find("Rig/StreetRig"));
    // Where the level puts the view, give or take the rifle's sway.
    const glm::vec3 sway = Rifle()->Object().Find("Scope")->Transform().LocalPosition();
    const glm::vec3 camera = engine->Find("Main Camera")->Transform().Position() - sway;
    EXPECT_LT(glm::distance(camera, glm::vec3(1, 3, -333)), 1e-4f);
    EXPECT_EQ(Label("GamePlay/Info/Level"), "LEVEL 1");
    EXPECT_EQ(Label("GamePlay/Info/Score"), "0 / 150");
    ASSERT_TRUE(Rifle());
    EXPECT_EQ(Rifle()->bulletsPerRound, 10) << "the first rifle of the level";
    EXPECT_EQ(Rifle()->currentBulletsInRound, 10);
    EXPECT_EQ(Rifle()->avaliableBullets, 20);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 10);
    // One rifle: no switch button.
    EXPECT_FALSE(Shown("GamePlay/Switch"));

    // Fire pressed: one round, one icon.
    GamePlayPannelScript::Instance()->PointerDownFuc();
    Step(3);
    EXPECT_EQ(Mission().bulletsFired, 1);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 9);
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
    // The view rides on the rifle in use, where it stood from its scope at the start.
    platform::SceneObject& view = *engine->Find("Main Camera");
    const auto fromScope = [&] {
        return view.Transform().Position() - Rifle()->Object().Find("Scope")->Transform().Position();
    };
    const glm::vec3 offset = fromScope();
    EXPECT_NEAR(offset.z, 0, 1e-3f) << "the view is at the scope's depth";
    const auto expectViewThroughTheScope = [&](const char* when) {
        ASSERT_TRUE(view.IsDescendantOf(Rifle()->Object())) << when;
        EXPECT_LT(glm::distance(fromScope(), offset), 1e-3f) << when;
    };
    expectViewThroughTheScope("at the start");
    SetRounds(*Rifle(), 4, 7);
    GamePlayPannelScript::Instance()->ToggleButton();
    Step();
    EXPECT_TRUE(Mission().isChangingWepon);
    // No shots while the rifles change.
    GamePlayPannelScript::Instance()->PointerDownFuc();
    Step();
    EXPECT_EQ(Mission().bulletsFired, 0);
    EXPECT_EQ(Rifle()->currentBulletsInRound, 4);
    StepSeconds(3);
    EXPECT_FALSE(Mission().isChangingWepon);
    ASSERT_TRUE(Rifle());
    EXPECT_EQ(Rifle()->bulletsPerRound, 5) << "the second rifle";
    EXPECT_EQ(Rifle()->currentBulletsInRound, 5);
    EXPECT_EQ(Rifle()->avaliableBullets, 10);
    // Back at the rifle's place.
    EXPECT_NEAR(Rifle()->Transform().Position().y, engine->Find("World/Gun")->Transform().Position().y, 1e-4);
    expectViewThroughTheScope("after a switch");
    // Aiming the new rifle moves the view with it.
    Rifle()->Object().Transform().SetPosition({2, 3, -333});
    Step();
    expectViewThroughTheScope("aimed after a switch");
    SetRounds(*Rifle(), 2, 3);
    GamePlayPannelScript::Instance()->ToggleButton();
    StepSeconds(3);
    EXPECT_EQ(Rifle()->bulletsPerRound, 10);
    EXPECT_EQ(Rifle()->currentBulletsInRound, 4);
    EXPECT_EQ(Rifle()->avaliableBullets, 7);
    EXPECT_EQ(Mission().weponSetList[1].currentBulletsCount, 2);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 4);
    expectViewThroughTheScope("after switching back");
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
    // The aim: the rifle (and the camera it carries) put so that its swaying scope is on the head's line.
    const glm::vec3 head =
        target->Object().Find("Figure/Head")->Transform().TransformPoint({0.3f, 3.5f, 0}); // beside the eye
    platform::Transform& aim = rifle->Object().Transform();
    const glm::vec3 sway = rifle->Object().Find("Scope")->Transform().Position() - aim.Position();
    aim.SetPosition({head.x - sway.x, head.y - sway.y, aim.Position().z});
    GamePlayPannelScript::Instance()->PointerDownFuc();
    StepSeconds(0.5f);
    EXPECT_EQ(rifle->currentBulletsInRound, 9);
    EXPECT_EQ(mission.bulletsFired, 1);
    EXPECT_FLOAT_EQ(mission.score, 50);
    EXPECT_TRUE(target->IsDead());
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 9);
}

TEST_F(RangeWithRifleTest, FOrSpaceFiresOnceAPressAndRReloads) {
    engine->Scenes().LoadScene("ShootingRange");
    StepSeconds(1.0f);
    SniperScript* rifle = SniperScript::Instance();
    ASSERT_TRUE(rifle);
    platform::Input& input = engine->Input();
    input.PressKey(platform::Key::F);
    Step();
    EXPECT_EQ(rifle->currentBulletsInRound, 9);
    Step(10);
    EXPECT_EQ(rifle->currentBulletsInRound, 9) << "held: still one shot";
    input.ReleaseKey(platform::Key::F);
    input.PressKey(platform::Key::Space);
    Step();
    input.ReleaseKey(platform::Key::Space);
    EXPECT_EQ(rifle->currentBulletsInRound, 8);
    EXPECT_EQ(GamePlayPannelScript::Instance()->VisibleBullets(), 8);
    StepSeconds(0.5f);

    input.PressKey(platform::Key::R);
    Step();
    input.ReleaseKey(platform::Key::R);
    EXPECT_TRUE(rifle->isReloading);
    StepSeconds(4);
    EXPECT_EQ(rifle->currentBulletsInRound, 10);
    EXPECT_EQ(rifle->avaliableBullets, 18);

    // On an empty magazine each press of the key clicks once.
    rifle->currentBulletsInRound = 0;
    const std::size_t clicks = engine->Audio().Recorder()->CountOf("synth:click");
    for (int press = 0; press < 2; ++press) {
        input.PressKey(platform::Key::F);
        Step(3);
        input.ReleaseKey(platform::Key::F);
        Step();
    }
    EXPECT_EQ(engine->Audio().Recorder()->CountOf("synth:click") - clicks, 2u);
    rifle->currentBulletsInRound = 10;

    // Behind the pause panel the keys do nothing.
    GamePlayPannelScript::Instance()->PauseButton();
    Step();
    input.PressKey(platform::Key::F);
    Step();
    input.ReleaseKey(platform::Key::F);
    EXPECT_EQ(rifle->currentBulletsInRound, 10);
}

// The idle sway: the scope and the view it carries drift slowly together while the rifle is left alone, so
// the cross-hair always shows where a shot goes; a finger aiming, a shot and tilt mode hold it still, and it
// goes on from where it stopped.
TEST_F(RangeWithRifleTest, TheScopeSwaysWhileLeftAloneAndHoldsStillWhileAimedFiredOrTilted) {
    engine->Scenes().LoadScene("ShootingRange");
    Step(2);
    SniperScript* rifle = SniperScript::Instance();
    ASSERT_TRUE(rifle);
    platform::SceneObject& scope = *rifle->Object().Find("Scope");
    platform::SceneObject& view = *engine->Find("Main Camera");
    ASSERT_TRUE(view.IsDescendantOf(rifle->Object()));
    const auto sway = [&] { return glm::vec2(scope.Transform().LocalPosition()); };

    float widest = 0;
    glm::vec2 last = sway();
    for (int frame = 0; frame < 45; ++frame) { // 4.5 s, a whole sway
        Step();
        widest = std::max(widest, glm::length(sway()));
        EXPECT_LT(glm::distance(sway(), last), 0.1f) << "gently, frame " << frame;
        last = sway();
        const glm::vec3 cross = view.Transform().Position();
        const glm::vec3 shot = scope.Transform().Position();
        ASSERT_NEAR(cross.x, shot.x, 1e-4f);
        ASSERT_NEAR(cross.y, shot.y, 1e-4f);
    }
    EXPECT_GT(widest, 0.2f);
    EXPECT_LT(widest, 0.5f);

    // A finger held past the hold time aims: the sway waits, and goes on from there when it lifts.
    engine->Input().PressFinger(0, {640, 300});
    StepSeconds(0.3f);
    const glm::vec2 held = sway();
    Step(10);
    EXPECT_EQ(sway(), held);
    engine->Input().ReleaseFinger(0);
    Step();
    EXPECT_LT(glm::distance(sway(), held), 0.1f) << "no jump";
    Step(3);
    EXPECT_NE(sway(), held);

    // A shot: still through the recoil, then on again.
    rifle->Shoot();
    const glm::vec2 shotAt = sway();
    Step();
    EXPECT_EQ(sway(), shotAt);
    for (int i = 0; i < 20 && !rifle->isShootAvaliable; ++i) Step();
    Step(3);
    EXPECT_NE(sway(), shotAt);
    EXPECT_LT(glm::distance(sway(), shotAt), 0.3f);

    // Tilt mode: still.
    GamePlayPannelScript::Instance()->ChangeControl();
    Step();
    const glm::vec2 tilted = sway();
    Step(20);
    EXPECT_EQ(sway(), tilted);
}

// The first level's scenery: its buildings, street wall and ground keep the holes of the shots that land
// on them, where the scope sees them land, and no more than the game keeps at once.
TEST_F(RangeWithRifleTest, ShotsLeaveHolesWhereTheyLandOnWallsAndGround) {
    engine->Scenes().LoadScene("ShootingRange");
    StepSeconds(1.0f);
    SniperScript* rifle = SniperScript::Instance();
    ASSERT_TRUE(rifle);
    platform::Transform& aim = rifle->Object().Transform();
    const platform::Camera& view = *platform::Camera::Main();
    const auto holes = [&] {
        std::vector<platform::SceneObject*> found;
        engine->ForEachActiveObject([&](platform::SceneObject& object) {
            if (object.Name() == "BulletHole") found.push_back(&object);
            return true;
        });
        return found;
    };
    struct Case {
        glm::vec2 aim;
        const char* lands;
    };
    const Case cases[] = {{{-9.5f, 8}, "Building2"}, {{-9.5f, -1}, "Wall"}, {{-9.5f, -6.5f}, "Ground"}};
    for (const Case& c : cases) {
        aim.SetPosition({c.aim, aim.Position().z});
        Step();
        const glm::vec3 from = rifle->ScopeCentre()->Transform().Position();
        const auto hit = engine->Physics3D().Raycast(from, {0, 0, 1});
        ASSERT_TRUE(hit) << c.lands;
        ASSERT_EQ(hit->Object().Name(), c.lands);
        const std::size_t before = holes().size();
        rifle->Shoot();
        ASSERT_EQ(holes().size(), before + 1) << c.lands;
        platform::SceneObject& hole = *holes().back();
        const glm::vec3 at = hole.Transform().Position();
        EXPECT_LT(at.z, hit->point.z) << "in front of what it marks: " << c.lands;
        EXPECT_GT(at.z, hit->point.z - 1.5f) << "on what it marks: " << c.lands;
        // Seen from anywhere the aim goes, on the spot the shot found.
        for (const glm::vec2 elsewhere : {glm::vec2(0, 0), glm::vec2(10, 4)}) {
            aim.SetPosition({elsewhere, aim.Position().z});
            const glm::vec2 shown(view.WorldToScreenPoint(at));
            const glm::vec2 spot(view.WorldToScreenPoint(hit->point));
            EXPECT_LT(glm::distance(shown, spot), 1.5f) << c.lands << " seen from " << elsewhere.x;
        }
        for (int i = 0; i < 20 && !rifle->isShootAvaliable; ++i) Step();
    }

    // A long session: the oldest holes make way for new ones.
    const platform::Ref<platform::SceneObject> first(*holes().front());
    aim.SetPosition({-9.5f, 8, aim.Position().z});
    for (std::size_t shot = 0; shot < SniperScript::MaxHoles; ++shot) {
        rifle->isShootAvaliable = true;
        rifle->currentBulletsInRound = 5;
        rifle->Shoot();
    }
    Step();
    EXPECT_FALSE(first) << "the oldest went first";
    EXPECT_EQ(holes().size(), SniperScript::MaxHoles);
}

} // namespace
