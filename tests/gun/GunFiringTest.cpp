/*
 * Pulls the trigger of a small gun built in code and checks which pulls fire, which are refused
 * and for what reasons, and how recoil, bolt and store set the pace. A test fills in a GunSetup,
 * calls Make, usually Rack to chamber a cartridge, and then Pull. Results are read from the shots
 * and refusals lists, which grow through the whole test, so later expectations are running totals.
 * Between two pulls the trigger has to be let go and given frames to travel back. The
 * parameterised suites run one such sequence over a table of setups.
 */
#include "core/GameSettings.h"
#include "gun/GunFixture.h"
#include "platform/AudioDevice.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Vibration.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Mode = SafetySwitch::SafetyMode;
using Reasons = std::vector<ShootFailReason>;

class GunFiringTest : public GunFixture {};

struct RefusalCase {
    const char* name;
    // Written as it stands into the selector's _defaultSafetyMode, so it must be a mode name the
    // template format knows.
    const char* mode;
    // Becomes GunSetup::loaded. With an empty store the expected reason is NoBullet alone, without
    // NotLoaded beside it.
    bool storeFull;
    // Whether the bolt is worked before the pull. A full store with an unworked bolt is what gives
    // NotLoaded.
    bool racked;
    // Compared as a whole list, so order counts: the reason about ammunition comes before the one
    // about the lock.
    Reasons reasons;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class GunRefusal : public GunFixture, public ::testing::WithParamInterface<RefusalCase> {};

// No frame is stepped between the pull and the checks, so the gun has to answer within the pull
// itself, and with exactly one report even when two reasons apply.
TEST_P(GunRefusal, ReportsWhatIsMissingInOrder) {
    const RefusalCase& c = GetParam();
    GunSetup setup;
    setup.safetyMode = c.mode;
    setup.loaded = c.storeFull;
    Make(setup);
    if (c.racked) Rack();
    Pull();
    EXPECT_TRUE(shots.empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], c.reasons);
}

INSTANTIATE_TEST_SUITE_P(
    Gun, GunRefusal,
    ::testing::Values(
        RefusalCase{"LockedAndEmpty", "Lock", false, false, {ShootFailReason::NoBullet, ShootFailReason::LockSafetySwitch}},
        RefusalCase{"LockedAndNotRacked", "Lock", true, false,
                    {ShootFailReason::NotLoaded, ShootFailReason::LockSafetySwitch}},
        RefusalCase{"LockedButLoaded", "Lock", true, true, {ShootFailReason::LockSafetySwitch}},
        RefusalCase{"Empty", "Single", false, false, {ShootFailReason::NoBullet}},
        RefusalCase{"NotRacked", "Continues", true, false, {ShootFailReason::NotLoaded}}),
    CaseName());

// Follows the five cartridges of the default store: racking takes one and leaves 4, and the bolt's
// own cycle after the shot takes another and leaves 3.
TEST_F(GunFiringTest, SingleFiresOncePerPullAndTheBoltChambersTheNext) {
    Make();
    Rack();
    EXPECT_TRUE(bolt->Loaded());
    EXPECT_EQ(Store()->CurrentBullets(), 4);

    Pull();
    ASSERT_EQ(shots.size(), 1u);
    // The trigger is still held here. Two seconds are far more than kick and bolt need, so a
    // second shot would have come by now if Single allowed it.
    StepSeconds(2);
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_TRUE(bolt->Loaded());
    EXPECT_EQ(Store()->CurrentBullets(), 3);

    LetGo();
    StepSeconds(0.5f);
    Pull();
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_TRUE(refusals.empty());
}

// The play counts add up over three shots: plain, silenced, and silenced with smoke switched off.
// A count that stays the same is therefore the proof that an effect was left out.
TEST_F(GunFiringTest, AShotFlashesSmokesSoundsAndVibratesAsTheSettingsSay) {
    Make();
    Rack();
    auto& flash = *root->Find("Body/Flash")->GetComponent<platform::ParticleEffect>();
    auto& smoke = *root->Find("Body/Smoke")->GetComponent<platform::ParticleEffect>();
    Pull();
    EXPECT_EQ(flash.PlayCount(), 1);
    // The muzzle stands at x 3 and its point 0.5 further on, which gives 3.5.
    EXPECT_NEAR(flash.LastPlayPosition().x, 3.5f, 1e-4f);
    EXPECT_EQ(smoke.PlayCount(), 1);
    EXPECT_EQ(Played("synth:shot"), 1u);
    EXPECT_EQ(engine->Vibration().Count(), 0u); // vibration is off unless chosen

    LetGo();
    // The recoil clip lasts one second and turns the body. Waiting it out brings the muzzle back
    // to its rest pose, which the position check after the next shot relies on.
    StepSeconds(1);
    GameSettings::SetEnableVibration(true);
    root->Find("Body/Muzzle/Can")->SetActive(true); // a silencer: no flash, the quiet sound, smoke at its end
    Pull();
    EXPECT_EQ(flash.PlayCount(), 1);
    EXPECT_EQ(smoke.PlayCount(), 2);
    // The fitted can has its own point 1.5 from the muzzle, so the smoke starts at 3 + 1.5 = 4.5.
    EXPECT_NEAR(smoke.LastPlayPosition().x, 4.5f, 1e-4f);
    EXPECT_EQ(Played("synth:silenced"), 1u);
    EXPECT_EQ(engine->Vibration().Count(), 1u);

    LetGo();
    StepSeconds(1);
    GameSettings::SetEnableSmoke(false);
    Pull();
    // Shows that the third pull did fire, so the unchanged smoke count comes from the setting and
    // not from a missing shot.
    EXPECT_EQ(shots.size(), 3u);
    EXPECT_EQ(smoke.PlayCount(), 2);
}

TEST_F(GunFiringTest, ContinuousFireEmptiesTheStoreLeavesTheBoltOpenAndThenRefusesWithNoBullet) {
    GunSetup setup;
    setup.safetyMode = "Continues";
    Make(setup);
    Rack();
    Pull();
    StepSeconds(5);
    EXPECT_EQ(shots.size(), 5u);
    EXPECT_TRUE(refusals.empty()); // the burst just stops
    EXPECT_FALSE(bolt->Loaded());
    EXPECT_TRUE(bolt->ReturnHandleLocked());
    // The template's lockedNormalizedOfHandle is 0.5, the place where the bolt is held once no
    // cartridge is left.
    EXPECT_NEAR(bolt->Normalized(), 0.5f, 1e-4f);

    LetGo();
    StepSeconds(0.5f);
    Pull();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], Reasons{ShootFailReason::NoBullet});
}

// The count is taken right after the release, while the next shot may already be waiting for the
// kick or the bolt, hence the allowance of one.
TEST_F(GunFiringTest, ContinuousFireStopsWhenTheTriggerIsReleased) {
    GunSetup setup;
    setup.safetyMode = "Continues";
    Make(setup);
    Rack();
    Pull();
    StepSeconds(0.3f);
    LetGo();
    const std::size_t fired = shots.size();
    StepSeconds(3);
    EXPECT_LE(shots.size(), fired + 1); // at most the shot whose wait was already under way
    // Five is the whole store. Reaching it would mean that the burst ran until empty and that the
    // release stopped nothing.
    EXPECT_LT(shots.size(), 5u);
}

class GunShootTypes : public GunFixture, public ::testing::WithParamInterface<const char*> {};

// Without a switch, "None" behaves like "Continues" and empties the store of five while the
// trigger is held; of the three values only "Single" stops after one shot.
TEST_P(GunShootTypes, DecideHowAGunWithoutASafetySwitchFires) {
    GunSetup setup;
    // The fixture writes gunShootType for this type only; on the default type the parameter would
    // have no effect.
    setup.type = "SimpleGunWithMagazine";
    setup.withSafety = false;
    setup.shootType = GetParam();
    Make(setup);
    EXPECT_FALSE(gun->HasSafetySwitch());
    Rack();
    Pull();
    StepSeconds(3);
    // The parameter is a C string, so it is wrapped in std::string to compare the text and not the
    // pointers.
    EXPECT_EQ(shots.size(), std::string(GetParam()) == "Single" ? 1u : 5u);
}

INSTANTIATE_TEST_SUITE_P(Gun, GunShootTypes, ::testing::Values("Single", "None", "Continues"));

struct PaceCase {
    const char* name;
    float boltSpeed;
    // Start and end in seconds of the one-second recoil clip. The end is also used as the start of
    // the lowering.
    glm::vec2 rising;
    float firstGap; // least seconds between the first two shots
    float laterGap; // and between any two
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class GunPace : public GunFixture, public ::testing::WithParamInterface<PaceCase> {};

// Each next shot waits for the kick to pass its rising end and for the bolt to be home and loaded. Later
// kicks start from the pose the settling gun has reached, so from then on mostly the bolt sets the pace.
TEST_P(GunPace, EachShotWaitsForTheKickAndTheBolt) {
    const PaceCase& c = GetParam();
    GunSetup setup;
    setup.safetyMode = "Continues";
    setup.boltSpeed = c.boltSpeed;
    setup.rising = c.rising;
    // Lowering begins where rising ends, so there is no stretch between them in which the kick
    // neither rises nor settles.
    setup.lowering = {c.rising.y, 1.f};
    Make(setup);
    Rack();
    Pull();
    StepSeconds(8);
    ASSERT_EQ(shots.size(), 5u);
    // The small margin absorbs rounding in the clock. The upper bound on the next line shows that
    // the first gap is no longer than the slower of kick and bolt explains.
    EXPECT_GE(shots[1] - shots[0], c.firstGap - 1e-4);
    EXPECT_LE(shots[1] - shots[0], c.firstGap + 0.2);
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], c.laterGap - 1e-4) << "shot " << i;
}

// In the bolt-bound row a full travel out and back at 2 per second takes about 2 / 2 = 1 s, which
// lies between the 0.9 expected and the 1.1 still allowed.
INSTANTIATE_TEST_SUITE_P(
    Gun, GunPace,
    ::testing::Values(
        // The bolt is home a frame after the shot; the first kick rises for 0.6 s.
        PaceCase{"KickBound", 10, {0, 0.6f}, 0.6f, 0.1f},
        // The kick is over in 0.1 s; the bolt runs back and home at 2 per second, its first step at once.
        PaceCase{"BoltBound", 2, {0, 0.1f}, 0.9f, 0.9f}),
    CaseName());

TEST_F(GunFiringTest, AShotDuringTheSettlingRestartsTheKickFromThePoseReached) {
    Make(); // rising 0 .. 0.2, lowering 0.4 .. 1
    Rack();
    Pull();
    LetGo();
    while (Recoil()->Time() < 0.7f - 1e-3f) Step();
    // Frames seldom land on 0.7 exactly, so the expected restart is worked out from the time
    // really reached.
    const float t = Recoil()->Time();
    ASSERT_TRUE(gun->Anim()->IsPlaying());
    ASSERT_TRUE(bolt->Loaded());
    // The share of the lowering already done: at 0.7 it is (0.7 - 0.4) / 0.6 = 0.5.
    const float settled = (t - 0.4f) / 0.6f;
    Pull();
    ASSERT_EQ(shots.size(), 2u);
    // The settled share is mapped backwards onto the rising interval, so the clip jumps to 0.2 *
    // (1 - 0.5) = 0.1, where the gun is equally high on its way up.
    EXPECT_NEAR(Recoil()->Time(), 0.2f * (1 - settled), 1e-4f);
    EXPECT_NEAR(Recoil()->Time(), 0.1f, 0.02f); // halfway settled: halfway up
    EXPECT_TRUE(Recoil()->IsPlaying());
}

// A separate pull in Single does not wait for the kick: the second shot comes at 0.3 s although
// the rise ends at 0.5 s. The waiting seen in the pace tests belongs to a trigger held in
// Continues.
TEST_F(GunFiringTest, AShotWhileStillKickingLetsTheKickGoOn) {
    GunSetup setup;
    setup.rising = {0, 0.5f};
    setup.lowering = {0.6f, 1};
    Make(setup);
    Rack();
    Pull();
    LetGo();
    StepSeconds(0.3f);
    ASSERT_TRUE(bolt->Loaded());
    const float t = Recoil()->Time();
    // Without this the equality below could hold merely because the clip stood at 0 both times.
    ASSERT_GT(t, 0.f);
    Pull();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(Recoil()->Time(), t);
}

TEST_F(GunFiringTest, APullWhileTheSwitchTurnsFromLockIsRefusedWithLock) {
    GunSetup setup;
    setup.safetyMode = "Lock";
    Make(setup);
    Rack();
    safety->MoveToNextMode(); // halfway round at once, there in the next frame
    ASSERT_EQ(safety->CurrentSafetyMode(), Mode::Lock);
    Pull();
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], Reasons{ShootFailReason::LockSafetySwitch});
    LetGo();
    StepSeconds(0.5f);
    // The modes follow the order of the selector's markers, so the one after Lock is Continues and
    // not Single.
    ASSERT_EQ(safety->CurrentSafetyMode(), Mode::Continues);
    Pull();
    EXPECT_EQ(shots.size(), 1u);
}

// With no bolt there is nothing to rack. Two cartridges and three pulls give two shots and then
// one NoBullet.
TEST_F(GunFiringTest, AGunWithoutABoltFiresStraightFromTheStore) {
    GunSetup setup;
    setup.withBolt = false;
    setup.bullets = 2;
    Make(setup);
    EXPECT_FALSE(gun->HasLoad());
    for (int pull = 0; pull < 3; ++pull) {
        Pull();
        LetGo();
        StepSeconds(1.5f);
    }
    EXPECT_EQ(shots.size(), 2u);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], Reasons{ShootFailReason::NoBullet});
}

// With autoLoad off the bolt stays shut after the shot. Loaded is still true for a fired case,
// four cartridges remain and the switch is not on Lock, so no reason applies, yet the refusal is
// still reported, with an empty list.
TEST_F(GunFiringTest, AFiredCaseLeftInAClosedBoltIsRefusedWithoutReasons) {
    GunSetup setup;
    setup.autoLoad = false;
    Make(setup);
    Rack();
    Pull();
    LetGo();
    StepSeconds(1);
    ASSERT_TRUE(bolt->Loaded()); // closed on the fired case, cartridges left in the store
    Pull();
    EXPECT_EQ(shots.size(), 1u);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals[0].empty());
}

} // namespace
