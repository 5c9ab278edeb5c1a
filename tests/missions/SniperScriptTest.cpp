#include "missions/SniperScript.h"

#include "missions/SniperMission.h"
#include "missions/ToughScriptForSnipper.h"
#include "platform/Audio.h"
#include "platform/AudioDevice.h"
#include "platform/Camera.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::SceneObject;

// A plain mission whose rifle does not sway, so that a shot lands exactly where the aim is. It outlives the
// engine, whose rifle and aim listen to it to the end.
class SteadyMission : public SniperMission {
public:
    float AnimatorSpeed() const override { return 0; }
};
struct WithSteadyMission {
    SteadyMission steady;
};

// The mission rifle on the perspective test range: aimed straight down the range from (0, 1.3, 0), with a
// wall at 100 and paper targets at 40 (x -1.4) and 80 (x 1.6). Frames are 0.1 s long.
class SniperScriptTest : private WithSteadyMission, public EngineTest {
protected:
    SniperScriptTest() {
        SniperMission::Install(&steady);
        engine->Scenes().LoadScene("ScopeRange");
        Step();
        rifle = SniperScript::Instance();
        aim = ToughScriptForSnipper::Instance();
    }

    SniperMission& Mission() { return SniperMission::Current(); }
    SceneObject& Aim() { return aim->Object(); }

    // Collects active objects by exact name; returning true keeps the walk going. The list is a
    // snapshot, so a caller may destroy the holes while looping over it but must call again for a
    // new count.
    std::vector<SceneObject*> Holes() {
        std::vector<SceneObject*> holes;
        engine->ForEachActiveObject([&](SceneObject& object) {
            if (object.Name() == "BulletHole") holes.push_back(&object);
            return true;
        });
        return holes;
    }

    // Steps until the rifle can shoot and is not reloading, for at most 30 frames, which is 3 s.
    // Reaching the limit raises no failure here: the expectations after the call have to notice
    // it.
    void Settle() {
        for (int i = 0; i < 30 && !(rifle->isShootAvaliable && !rifle->isReloading); ++i) Step();
    }

    std::size_t Played(const std::string& clip) { return engine->Audio().Recorder()->CountOf(clip); }

    SniperScript* rifle = nullptr;
    ToughScriptForSnipper* aim = nullptr;
};

TEST_F(SniperScriptTest, TheFirstRifleLoadsItsMagazineFromTheMissionsRounds) {
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(rifle->currentBulletsInRound, 10);
    EXPECT_EQ(rifle->avaliableBullets, 20);
    EXPECT_EQ(Mission().BulletIcons(), 10);
    EXPECT_FALSE(Mission().IsStart());
    EXPECT_TRUE(rifle->isShootAvaliable);
    EXPECT_EQ(rifle->Object().Tag(), "Sniper");
    EXPECT_TRUE(platform::Camera::Main()->Object().IsDescendantOf(rifle->Object()))
        << "the view moves with the aim";
}

TEST_F(SniperScriptTest, TheBulletDropsWithDistanceAndLandsAfterItsFlight) {
    // The default settings below must give this same drop of 0.08175. The delay of 0.1 s is one
    // frame, which is why a hole with flight time is missing right after Shoot and there one Step
    // later.
    EXPECT_NEAR(SniperScript::BulletDrop(500, 1000, SniperScript::DefaultAdjustFactor), 0.08175f, 1e-6f);
    EXPECT_FLOAT_EQ(SniperScript::FlightDelay(500, 1000), 0.1f);

    struct Case {
        bool drop, flight;
        float holeY;
    };
    const Case cases[] = {
        {false, false, 1.3f}, {true, false, 1.3f - 0.08175f}, {true, true, 1.3f - 0.08175f}};
    for (const Case& c : cases) {
        // Old holes are removed and a frame is run, because the checks below count all holes in
        // the scene.
        for (SceneObject* hole : Holes()) engine->Destroy(*hole);
        Step();
        SniperScript::InitObj settings;
        settings.effect.isSimulateDroppinBullet = c.drop;
        settings.effect.isSimulateTimeDelayForShot = c.flight;
        rifle->Init(settings);
        Aim().Transform().SetPosition({0, 1.3f, 0}); // the last shot's recoil lifted the aim
        rifle->Shoot();
        EXPECT_EQ(Holes().size(), c.flight ? 0u : 1u) << "drop " << c.drop << ", flight " << c.flight;
        Step();
        ASSERT_EQ(Holes().size(), 1u);
        const glm::vec3 hole = Holes()[0]->Transform().Position();
        EXPECT_NEAR(hole.y, c.holeY, 1e-4f) << "drop " << c.drop;
        EXPECT_NEAR(hole.z, 99.f, 1e-4f) << "in front of the wall";
        Settle();
    }
    EXPECT_EQ(Mission().BulletsFired(), 3);
    EXPECT_EQ(Mission().TargetHits(), 0);
    EXPECT_NEAR(Aim().Transform().Position().y, 1.3f + 0.15f, 1e-4f)
        << "the recoil lifts the aim by half its kick";
}

TEST_F(SniperScriptTest, HitsOnTargetsScoreAndHolesOnWallsFadeAfterSevenSeconds) {
    Aim().Transform().SetPosition({-1.4f, 1.1f, 0}); // the near target's chest
    rifle->Shoot();
    EXPECT_EQ(Mission().TargetHits(), 1);
    ASSERT_EQ(Holes().size(), 1u);
    EXPECT_EQ(Holes()[0]->Parent(), engine->Find("Target Near")) << "the hole goes with the target";
    EXPECT_NEAR(Holes()[0]->Transform().LocalPosition().z, -0.1f, 1e-5f);
    Settle();

    Aim().Transform().SetPosition({5, 1.1f, 0}); // beside every target: the wall
    rifle->Shoot();
    EXPECT_EQ(Mission().TargetHits(), 1);
    ASSERT_EQ(Holes().size(), 2u);
    // The two waits bracket the seven seconds: 6.5 s after the wall shot, then 7.5 s. The target's
    // hole is older than the wall's, so it does not stay because of its age.
    StepSeconds(6.5f);
    EXPECT_EQ(Holes().size(), 2u);
    StepSeconds(1);
    EXPECT_EQ(Holes().size(), 1u) << "the wall's hole is gone, the target's stays";
}

TEST_F(SniperScriptTest, ReloadFillsTheMagazineFromTheSpares) {
    struct Case {
        int magazine, spares;
        int magazineAfter, sparesAfter;
    };
    // The rounds moved are the smaller of the room left in ten and the spares: 8 + 3 takes 2 and
    // leaves 1, 2 + 3 takes all 3 and ends at 5. A full magazine moves none, yet the reload still
    // runs its course.
    const Case cases[] = {{8, 3, 10, 1}, {2, 3, 5, 0}, {0, 25, 10, 15}, {10, 4, 10, 4}};
    for (const Case& c : cases) {
        rifle->currentBulletsInRound = c.magazine;
        rifle->avaliableBullets = c.spares;
        const glm::vec3 rest = rifle->gunTrans->Transform().LocalPosition();
        rifle->Reload();
        EXPECT_TRUE(rifle->isReloading);
        EXPECT_FALSE(rifle->isShootAvaliable) << "no shots while reloading";
        Settle();
        EXPECT_EQ(rifle->currentBulletsInRound, c.magazineAfter) << c.magazine << " + " << c.spares;
        EXPECT_EQ(rifle->avaliableBullets, c.sparesAfter) << c.magazine << " + " << c.spares;
        EXPECT_EQ(Mission().BulletIcons(), c.magazineAfter);
        EXPECT_EQ(rifle->gunTrans->Transform().LocalPosition(), rest) << "the rifle is back in place";
    }
    rifle->avaliableBullets = 0;
    rifle->currentBulletsInRound = 4;
    rifle->Reload();
    EXPECT_FALSE(rifle->isReloading) << "nothing to reload";
}

TEST_F(SniperScriptTest, AnEmptyMagazineClicksOncePerPress) {
    rifle->currentBulletsInRound = 0;
    rifle->avaliableBullets = 5;
    rifle->Shoot();
    Step();
    rifle->Shoot();
    EXPECT_EQ(Played("synth:click"), 1u);
    EXPECT_EQ(Mission().Toasts(), 2) << "the toast shows each time";
    EXPECT_EQ(Mission().LastToast(), "Bullet empty!Reload the Gun");
    EXPECT_EQ(Played("synth:shot"), 0u);

    engine->Input().PressFinger(0, {100, 100});
    Step();
    engine->Input().ReleaseFinger(0);
    Step();
    rifle->Shoot();
    EXPECT_EQ(Played("synth:click"), 2u) << "a new press clicks again";
}

TEST_F(SniperScriptTest, TheLastRoundEndsTheMissionASecondLater) {
    rifle->currentBulletsInRound = 1;
    rifle->avaliableBullets = 0;
    rifle->Shoot();
    Step();
    EXPECT_TRUE(Mission().IsGameOver()) << "at once";
    EXPECT_EQ(Mission().FinishRequests(), 0);
    // With the frame above, 0.9 s have passed after this wait and 1.2 s after the next, so the
    // request must fall between them.
    StepSeconds(0.8f);
    EXPECT_EQ(Mission().FinishRequests(), 0);
    StepSeconds(0.3f);
    EXPECT_EQ(Mission().FinishRequests(), 1);
    StepSeconds(2);
    EXPECT_EQ(Mission().FinishRequests(), 1) << "once";
    // Rounds are put back so that a refused shot is due to the end of the mission and not to an
    // empty magazine.
    rifle->currentBulletsInRound = 3;
    rifle->Shoot();
    EXPECT_EQ(rifle->currentBulletsInRound, 3) << "no shots once the mission is over";
}

TEST_F(SniperScriptTest, AnAutomaticRifleFiresWhileHeldOnceEachRecoilHasPassed) {
    rifle->ContinuesShoot();
    EXPECT_EQ(rifle->currentBulletsInRound, 10) << "a rifle that is not automatic fires only by Shoot";

    rifle->isContinues = true;
    int held = 0;
    // Forty frames, or 4 s, cap the loop in case the rifle stops firing. One shot per frame would
    // leave held at exactly 10, so a larger value shows frames in which no shot was allowed.
    for (; held < 40 && rifle->currentBulletsInRound > 0; ++held) {
        rifle->ContinuesShoot();
        Step();
    }
    EXPECT_EQ(rifle->currentBulletsInRound, 0);
    EXPECT_EQ(Mission().BulletsFired(), 10);
    EXPECT_GT(held, 10) << "the recoil holds back the next shot";
    Settle();
    EXPECT_EQ(rifle->currentBulletsInRound, 10) << "an empty magazine reloads after the recoil";
    EXPECT_EQ(rifle->avaliableBullets, 10);
}

// The input camera shows 16 units over 720 pixels: a drag of 45 pixels moves the aim one unit. Its view
// (x from -14.2 to 14.2, y from -8 to 8) gives the bounds x -11.2 .. 11.2 and y -7 .. 4.
class SniperAimTest : public SniperScriptTest {
protected:
    glm::vec2 AimAt() { return glm::vec2(Aim().Transform().Position()); }
};

TEST_F(SniperAimTest, OnlyAFingerHeldPastTheHoldTimeDragsTheAim) {
    const glm::vec2 start = AimAt();
    // A quick tap that slides: never moves the aim.
    engine->Input().PressFinger(0, {640, 360});
    // The finger is down for one frame. The slide of 180 pixels would be four units to the side if
    // it reached the aim.
    Step();
    engine->Input().MoveFinger(0, {820, 400});
    engine->Input().ReleaseFinger(0);
    Step(3);
    EXPECT_EQ(AimAt(), start);

    // Held for the hold time, then dragged.
    engine->Input().PressFinger(1, {640, 360});
    Step(3);
    EXPECT_TRUE(aim->isMove);
    EXPECT_EQ(AimAt(), start) << "holding alone moves nothing";
    // Ninety pixels right are two units; 45 pixels down are one unit down, as screen y grows
    // upwards.
    engine->Input().MoveFinger(1, {640 + 90, 360 - 45});
    Step();
    EXPECT_NEAR(AimAt().x, start.x + 2, 1e-3f);
    EXPECT_NEAR(AimAt().y, start.y - 1, 1e-3f);
    EXPECT_EQ(Aim().Transform().Position().z, 0) << "depth unchanged";

    // Dragged far past the edges: held at the bounds.
    engine->Input().MoveFinger(1, {5000, -5000});
    Step();
    // The half width 14.2222 is the half height 8 times 16/9. The margins differ by side: 3 at
    // left and right, 1 at the bottom, 4 at the top.
    EXPECT_NEAR(AimAt().x, 14.2222f - 3, 1e-3f);
    EXPECT_NEAR(AimAt().y, -8 + 1, 1e-3f);
    engine->Input().MoveFinger(1, {-5000, 5000});
    Step();
    EXPECT_NEAR(AimAt().x, -14.2222f + 3, 1e-3f);
    EXPECT_NEAR(AimAt().y, 8 - 4, 1e-3f);
    engine->Input().ReleaseFinger(1);
    Step();
    EXPECT_FALSE(aim->isMove);
    EXPECT_TRUE(aim->touchSetList.empty());
}

TEST_F(SniperAimTest, TiltAimsTheRifleAndStaysInBounds) {
    Mission().SetAccelerometer(true);
    const glm::vec2 start = AimAt();
    engine->Input().SetAcceleration({0.35f, 0.35f, -0.87f});
    Step();
    EXPECT_GT(AimAt().x, start.x);
    EXPECT_GT(AimAt().y, start.y);
    // The upper bounds are checked in each of the 600 frames, 60 s in all, so that overshooting
    // for a single frame fails too.
    for (int frame = 0; frame < 600; ++frame) {
        Step();
        ASSERT_LE(AimAt().x, 14.2222f - 3 + 1e-3f);
        ASSERT_LE(AimAt().y, 4 + 1e-3f);
    }
    engine->Input().SetAcceleration({-0.5f, -0.5f, -0.7f});
    for (int frame = 0; frame < 600; ++frame) Step();
    EXPECT_NEAR(AimAt().x, -14.2222f + 3, 1e-3f);
    EXPECT_NEAR(AimAt().y, -7, 1e-3f);
    // While it reloads the rifle does not move.
    rifle->currentBulletsInRound = 2;
    rifle->avaliableBullets = 5;
    rifle->Reload();
    // The aim stands in the lower left corner, so this tilt points back into the free area; a
    // bound cannot be what keeps it still.
    engine->Input().SetAcceleration({0.5f, 0.5f, -0.7f});
    const glm::vec2 held = AimAt();
    Step();
    EXPECT_EQ(AimAt(), held);
}

} // namespace
