/*
 * Runs the bolt carrier variants through loading, racking, shooting and handling by touch, on guns
 * built from JSON fragments. One parameterised test puts a row of the table through an empty load,
 * a pull over a live round and a shot, and the row's three flags pick the expected outcome. The
 * other tests drive the pump, sniper, machine gun and rifle with their own handle rules. A test
 * loads its gun first and then works on the fixture's carrier, store and handle, where position 0
 * is the bolt home and 1 is fully back. Time moves only by stepping frames, so the order of
 * presses, drags and steps matters.
 */
#include "gun/AmericanRiffleBoltCarrier.h"
#include "gun/BoltCarrierTestScene.h"
#include "gun/M249BoltCarrier.h"
#include "gun/ShotGunHandleBoltCarrier.h"
#include "gun/SniperBoltCarrier.h"
#include "platform/Error.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Positions are built up from many float steps, so they are compared within a thousandth and not
// exactly.
constexpr float Tolerance = 1e-3f;

// The carrier fragments stop before the closing brace of their object, so the text added around
// them has to supply it. A brace added here would unbalance the scene.
const std::string Simple = R"({"type": "SimpleBoltCarrier", "lockHandleIfNoBullet": true,
  "lockedNormalizedOfHandle": 0.5, "autoLoadBullet": false, "ejectBulletOnLoadIfLoaded": false)";
const std::string SimpleSelfLoading = R"({"type": "SimpleBoltCarrier", "lockHandleIfNoBullet": false,
  "lockedNormalizedOfHandle": 0, "autoLoadBullet": true, "ejectBulletOnLoadIfLoaded": true)";
const std::string Ak = R"({"type": "Ak47BoltCarrier", "_lockedNormalizedOfHandle": 0.5)";
const std::string Pump = R"({"type": "ShotGunHandleBoltCarrier", "_automatic": false, "_automaticallLoadBullet": false)";
const std::string AutoShotgun = R"({"type": "ShotGunHandleBoltCarrier", "_automatic": true, "_automaticallLoadBullet": true)";
const std::string Rifle = R"({"type": "AmericanRiffleBoltCarrier", "_boltHandleOfHandle": "@Bolt/ChargingHandle",
  "_boltHandleOfHandleMinPoint": "@Bolt/ChargingRest", "_lockedNormalizedOfHandle": 0.5)";
const std::string MachineGun = R"({"type": "M249BoltCarrier")";
const std::string Sniper = R"({"type": "SniperBoltCarrier",
  "_handleUnLockStates": ["@Bolt/Handle/Down", "@Bolt/Handle/Half", "@Bolt/Handle/Up"],
  "_unLockAudio": "@Bolt/LiftSound", "_lockAudio": "@Bolt/DropSound")";

// What each variant does where they share the cartridge rules.
struct PolicyCase {
    const char* name;
    // Points at one of the fragments above, which live for the whole run, so copies of a case stay
    // valid.
    const std::string* carrier;
    // Compared with ReturnHandleLocked after the bolt is pulled fully back over an empty store.
    bool holdsOpenOnEmpty;
    // Whether pulling back over an unfired round throws it out and takes another. With 3 in the
    // store, racking leaves 2; a throwing bolt then goes down to 1, the others stay at 2.
    bool throwsOutLiveRound;
    // Whether the bolt runs back and home by itself after a shot. If not, the spent case stays
    // chambered until the next rack.
    bool cyclesAfterShot;
};

// Adds the table row to the ordinary bolt fixture, which the TEST_F cases below use without a
// parameter.
class VariantPolicies : public BoltCarrierTest, public ::testing::WithParamInterface<PolicyCase> {};

// Three independent parts, each starting from a newly loaded gun, so rounds used up in one part do
// not affect the counts in the next.
TEST_P(VariantPolicies, EmptyStoreLiveRoundAndShot) {
    const PolicyCase& c = GetParam();

    // A load from an empty store.
    Load(BoltRifle(*c.carrier, 0));
    carrier->SetNormalized(1);
    EXPECT_EQ(carrier->CurrentBullet(), nullptr);
    EXPECT_EQ(carrier->ReturnHandleLocked(), c.holdsOpenOnEmpty) << "held open on an empty store";

    // Racking with a live round chambered.
    Load(BoltRifle(*c.carrier, 3));
    Rack();
    ASSERT_TRUE(carrier->Loaded());
    // Remembered before the pull, because afterwards CurrentBullet may already be the replacement.
    Bullet* live = carrier->CurrentBullet();
    carrier->SetNormalized(1);
    const std::vector<Bullet*> thrown = Thrown();
    if (c.throwsOutLiveRound) {
        // Has to stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(thrown[0], live);
        // 3 at the start, less 1 racked in and 1 taken to replace the thrown round.
        EXPECT_EQ(store->CurrentBullets(), 1);
    } else {
        EXPECT_TRUE(thrown.empty());
        EXPECT_EQ(carrier->CurrentBullet(), live);
        // The bolt found its place taken and drew nothing, so only the first rack has lowered the
        // count: 3 - 1 = 2.
        EXPECT_EQ(store->CurrentBullets(), 2);
    }
    carrier->SetNormalized(0);
    EXPECT_TRUE(carrier->Loaded());
    StepSeconds(2.5f); // the thrown round is gone
    // The shot below expects exactly one thrown piece, so the list must be empty before it.
    ASSERT_TRUE(Thrown().empty());

    // A shot.
    Load(BoltRifle(*c.carrier, 3));
    Rack();
    Bullet* fired = carrier->TakeBulletToShoot();
    ASSERT_NE(fired, nullptr);
    // Long enough for a self-loading bolt to finish its cycle, yet short enough that the thrown
    // case is still there to be counted.
    StepSeconds(1.5f);
    EXPECT_FALSE(carrier->IsInTransition());
    if (c.cyclesAfterShot) {
        ASSERT_EQ(Thrown().size(), 1u);
        EXPECT_EQ(Thrown()[0], fired);
        EXPECT_TRUE(carrier->Loaded());
        EXPECT_NE(carrier->CurrentBullet(), fired);
        // One round was racked in and one was chambered by the cycle: 3 - 2 = 1.
        EXPECT_EQ(store->CurrentBullets(), 1);
    } else {
        EXPECT_TRUE(Thrown().empty());
        EXPECT_EQ(carrier->CurrentBullet(), fired);
        EXPECT_EQ(carrier->TakeBulletToShoot(), nullptr); // the chambered round is a spent case
        EXPECT_EQ(store->CurrentBullets(), 2);
        // Racking throws the case out and chambers the next round.
        Rack();
        ASSERT_EQ(Thrown().size(), 1u);
        EXPECT_TRUE(carrier->Loaded());
        EXPECT_NE(carrier->TakeBulletToShoot(), nullptr);
    }
}

// The flags stand in the order of the struct: holds open, throws out a live round, cycles after a
// shot. The two SimpleBoltCarrier rows are opposite in all three, which shows that the fields
// decide and not the type. The two shotgun rows differ only in the last.
INSTANTIATE_TEST_SUITE_P(
    BoltCarrier, VariantPolicies,
    ::testing::Values(PolicyCase{"SimpleManual", &Simple, true, false, false},
                      PolicyCase{"SimpleSelfLoading", &SimpleSelfLoading, false, true, true},
                      PolicyCase{"Ak47", &Ak, true, true, true},
                      PolicyCase{"PumpShotgun", &Pump, false, true, false},
                      PolicyCase{"SelfLoadingShotgun", &AutoShotgun, false, true, true},
                      PolicyCase{"AmericanRiffle", &Rifle, true, true, true},
                      PolicyCase{"M249", &MachineGun, false, false, true},
                      PolicyCase{"Sniper", &Sniper, false, true, false}),
    CaseName());

TEST_F(BoltCarrierTest, APumpForendGoesBackOnATapAndSpringsHomeOnTheNext) {
    auto& pump = Load<ShotGunHandleBoltCarrier>(BoltRifle(Pump));
    // A pump has no locked position to report, so asking for one throws. The cast discards the
    // result on purpose.
    EXPECT_THROW((void)pump.LockedNormalizedOfHandle(), platform::Error);

    // The touch drives the forend back at 4 a second; drags do not move a pump's forend.
    PressOn(*handle);
    EXPECT_NEAR(pump.Normalized(), 0.4f, Tolerance);
    MoveBy({-1, 0});
    EXPECT_NEAR(pump.Normalized(), 0.8f, Tolerance);
    Release();
    EXPECT_NEAR(pump.Normalized(), 1, Tolerance);
    EXPECT_TRUE(pump.IsHandleInMax());
    EXPECT_NE(pump.CurrentBullet(), nullptr);
    StepSeconds(1);
    EXPECT_NEAR(pump.Normalized(), 1, Tolerance); // it stays back
    EXPECT_EQ(Played("synth:bolt"), 1u);

    // With the forend at the back, the same tap now sends it home, and the round picked up there
    // is chambered.
    Tap(*handle);
    StepSeconds(1);
    EXPECT_NEAR(pump.Normalized(), 0, Tolerance);
    EXPECT_FALSE(pump.IsInTransition());
    EXPECT_TRUE(pump.Loaded());
    EXPECT_EQ(Played("synth:click"), 1u);

    // Back again: the round is engaged but the forend is not home, so the gun is not loaded.
    Tap(*handle);
    StepSeconds(0.5f);
    EXPECT_TRUE(pump.IsHandleInMax());
    EXPECT_FALSE(pump.Loaded());
}

TEST_F(BoltCarrierTest, ThePumpsScriptedMotionsReachTheirEndsAndReportAtOnceWhenAlreadyThere) {
    auto& pump = Load<ShotGunHandleBoltCarrier>(BoltRifle(Pump));
    // The callbacks below hold this by reference, so it has to outlive the motions.
    int arrivals = 0;
    pump.MoveToMax([&] { ++arrivals; });
    StepSeconds(0.3f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(pump.IsHandleInMax());
    // Already at the end, so the callback runs inside the call: the count rises with no frame
    // stepped in between.
    pump.MoveToMax([&] { ++arrivals; });
    EXPECT_EQ(arrivals, 2);

    pump.MoveTomin([&] { ++arrivals; });
    // Read before any frame has passed: a scripted motion that was only just requested reports
    // neither a transition nor a lock.
    EXPECT_FALSE(pump.IsInTransition());
    EXPECT_FALSE(pump.LockTransition());
    StepSeconds(0.3f);
    EXPECT_EQ(arrivals, 3);
    EXPECT_FALSE(pump.IsHandleInMax());
    EXPECT_TRUE(pump.Loaded());
    pump.MoveTomin([&] { ++arrivals; });
    EXPECT_EQ(arrivals, 4);
}

TEST_F(BoltCarrierTest, ASniperBoltMovesOnlyWithItsHandleLiftedAndTheHandleSettlesIntoAPose) {
    auto& sniper = Load<SniperBoltCarrier>(BoltRifle(Sniper));
    platform::SceneObject* down = rifle->Find("Bolt/Handle/Down");
    platform::SceneObject* half = rifle->Find("Bolt/Handle/Half");
    platform::SceneObject* up = rifle->Find("Bolt/Handle/Up");

    // Lifted to 0.4 and let go: the nearest pose is the middle one.
    PressOn(*handle);
    // Two units of upward drag make a full lift, so 0.8 gives 0.4. That is nearer to 0.5 than to
    // 0, and the middle pose is the one shown.
    MoveBy({0, 0.8f});
    EXPECT_NEAR(sniper.UnlockNormalized(), 0.4f, Tolerance);
    EXPECT_TRUE(half->ActiveSelf());
    EXPECT_FALSE(down->ActiveSelf());
    // Two units would be the bolt's whole stroke, but a half lifted handle still blocks it.
    MoveBy({-2, 0});
    EXPECT_NEAR(sniper.Normalized(), 0, Tolerance); // still locked
    Release();
    EXPECT_NEAR(sniper.UnlockNormalized(), 0.5f, Tolerance);
    EXPECT_TRUE(sniper.IsInTransition()); // a lifted handle keeps the part moving

    // Up, back, forward, down.
    PressOn(*handle);
    // From 0.5, another 0.6 units add 0.3. At 0.8 the handle is nearer to the top pose than to the
    // middle one and jumps to 1.
    MoveBy({0, 0.6f}); // reaches the top pose: snaps fully up
    EXPECT_NEAR(sniper.UnlockNormalized(), 1, Tolerance);
    EXPECT_TRUE(up->ActiveSelf());
    EXPECT_EQ(Played("synth:magazine"), 1u); // unlock click
    MoveBy({-2, 0});
    EXPECT_NEAR(sniper.Normalized(), 1, Tolerance);
    EXPECT_NE(sniper.CurrentBullet(), nullptr);
    MoveBy({0, -2}); // the handle cannot be turned down with the bolt open
    EXPECT_NEAR(sniper.UnlockNormalized(), 1, Tolerance);
    MoveBy({2, 0});
    EXPECT_NEAR(sniper.Normalized(), 0, Tolerance);
    // The bolt is home and holds the round while the handle is still up. Loaded is asked only
    // after the handle has been turned down.
    EXPECT_TRUE(sniper.LockedBullet());
    MoveBy({0, -2});
    EXPECT_NEAR(sniper.UnlockNormalized(), 0, Tolerance);
    EXPECT_TRUE(down->ActiveSelf());
    EXPECT_EQ(Played("synth:silenced"), 1u); // lock click
    Release();
    Step();
    EXPECT_FALSE(sniper.IsInTransition());
    EXPECT_TRUE(sniper.Loaded());
    EXPECT_NEAR(sniper.Normalized(), 0, Tolerance); // the bolt never springs
}

TEST_F(BoltCarrierTest, AnM249HandleHooksAnEmptyBoltLetsAChamberedOneGoAndFollowsTheCycleForwardOnly) {
    auto& gun = Load<M249BoltCarrier>(BoltRifle(MachineGun));
    EXPECT_TRUE(gun.IsHandleSplited());

    PressOn(*handle);
    // An empty chamber keeps handle and bolt hooked, so one drag of two units takes both to 1.
    MoveBy({-2, 0}); // the hooked bolt comes back with the handle and strips a round
    EXPECT_NEAR(gun.HandleNormalized(), 1, Tolerance);
    EXPECT_NEAR(gun.Normalized(), 1, Tolerance);
    EXPECT_NE(gun.CurrentBullet(), nullptr);
    MoveBy({2, 0});
    EXPECT_TRUE(gun.Loaded());

    MoveBy({-1, 0}); // with a round chambered the handle comes back alone
    EXPECT_FALSE(gun.HandleLocked());
    EXPECT_NEAR(gun.HandleNormalized(), 0.5f, Tolerance);
    EXPECT_NEAR(gun.Normalized(), 0, Tolerance);
    EXPECT_TRUE(gun.Loaded());
    Release();
    StepSeconds(1);
    EXPECT_FALSE(gun.IsInTransition());
    EXPECT_NEAR(gun.HandleNormalized(), 0.5f, Tolerance); // it stays where it was let go

    // The handle was left at 0.5 on purpose: the shot's cycle now has something to push forward.
    ASSERT_NE(gun.TakeBulletToShoot(), nullptr);
    float handleBefore = gun.HandleNormalized();
    bool handleMovedBack = false;
    // The frame limit turns a bolt that does not settle into a failed check below instead of an
    // endless loop.
    for (int frame = 0; frame < 20 && gun.IsInTransition(); ++frame) {
        Step();
        handleMovedBack |= gun.HandleNormalized() > handleBefore + 1e-6f;
        // The handle starts at 0.5 while the bolt is still at 0, so 0.5 is the lower limit of the
        // bound. Beyond that the handle may not be further back than the bolt.
        EXPECT_LE(gun.HandleNormalized(), std::max(gun.Normalized(), 0.5f) + Tolerance);
        handleBefore = gun.HandleNormalized();
    }
    EXPECT_FALSE(handleMovedBack);
    EXPECT_FALSE(gun.IsInTransition());
    // The returning bolt has taken the handle all the way home.
    EXPECT_NEAR(gun.HandleNormalized(), 0, Tolerance);
    EXPECT_TRUE(gun.Loaded());
    EXPECT_EQ(Thrown().size(), 1u);
}

TEST_F(BoltCarrierTest, TheRiflesChargingHandleDragsTheBoltBackAndTheBoltRunsHomeBehindIt) {
    auto& rifleBolt = Load<AmericanRiffleBoltCarrier>(BoltRifle(Rifle));
    platform::SceneObject* charging = rifle->Find("Bolt/ChargingHandle");

    PressOn(*handle);
    MoveBy({-2, 0});
    EXPECT_NEAR(rifleBolt.HandleOfHandleNormalized(), 1, Tolerance);
    EXPECT_NEAR(charging->Transform().LocalPosition().x, -2, Tolerance); // parallel to the bolt
    EXPECT_NEAR(charging->Transform().LocalPosition().y, 1, Tolerance);
    // The drag moves the charging handle at once, but the bolt is read only after one more frame
    // has let it follow.
    Step();
    EXPECT_NEAR(rifleBolt.Normalized(), 1, Tolerance);
    EXPECT_NE(rifleBolt.CurrentBullet(), nullptr);
    MoveBy({1, 0}); // the held handle halfway: the bolt follows it, no further
    Step();
    EXPECT_NEAR(rifleBolt.Normalized(), 0.5f, Tolerance);

    Release(); // the bolt springs home and takes the charging handle along
    StepSeconds(1);
    EXPECT_FALSE(rifleBolt.IsInTransition());
    EXPECT_NEAR(rifleBolt.Normalized(), 0, Tolerance);
    EXPECT_NEAR(rifleBolt.HandleOfHandleNormalized(), 0, Tolerance);
    EXPECT_TRUE(rifleBolt.Loaded());

    // The shot's cycle leaves the charging handle forward.
    ASSERT_NE(rifleBolt.TakeBulletToShoot(), nullptr);
    // Checked on every frame of the cycle, since a handle that went back and returned would look
    // right at the end.
    for (int frame = 0; frame < 20 && rifleBolt.IsInTransition(); ++frame) {
        Step();
        EXPECT_NEAR(rifleBolt.HandleOfHandleNormalized(), 0, Tolerance);
    }
    EXPECT_TRUE(rifleBolt.Loaded());
}

} // namespace
