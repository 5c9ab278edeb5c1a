// Each gun on the simulator's bench worked only by its auto simulator: the scripted fingers go through the
// gun's real detectors, so the parts end up in the states, and the journal shows the events, that a
// player's finger would give.
#include "simulation/GunAutoSimulator.h"

#include "gun/BoltCarrier.h"
#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "gun/Trigger.h"
#include "interaction/InputController.h"
#include "simulation/AutoSimulatorBench.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct GunCase {
    std::string name;
    std::string id;
    bool hasLoad;
    bool hasSwitch;
    friend void PrintTo(const GunCase& gun, std::ostream* out) { *out << gun.id; }
};

class EveryGunTest : public AutoSimulatorBench, public ::testing::WithParamInterface<GunCase> {
protected:
    EveryGunTest() : AutoSimulatorBench(GetParam().id) {}
};

TEST_P(EveryGunTest, ButtonsMatchTheGunAndTheScriptsGiveTheGunBack) {
    const GunCase& gun = GetParam();
    EXPECT_EQ(Simulator().HasLoad(), gun.hasLoad);
    EXPECT_EQ(TheGun().HasSafetySwitch(), gun.hasSwitch);
    EXPECT_EQ(Simulator().CanSwitch(), gun.hasSwitch);
    if (gun.hasSwitch) {
        const auto before = TheGun().SafetySwitch()->CurrentSafetyMode();
        Simulator().Switch();
        WaitSeconds(0.5f); // the selector turns to its next mode
        ASSERT_TRUE(Settle());
        EXPECT_NE(TheGun().SafetySwitch()->CurrentSafetyMode(), before);
        ExpectHandedBack();
    } else {
        EXPECT_THROW(Simulator().Switch(), InvalidOperationError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Guns, EveryGunTest,
    ::testing::Values(GunCase{"ak47", "ak47", true, true},
                      GunCase{"american_rifle", "american-rifle", true, true},
                      GunCase{"m249", "m249", true, true}, GunCase{"pistol", "pistol", true, true},
                      GunCase{"rpg", "rpg", false, false}, GunCase{"shotgun", "shotgun", true, false},
                      GunCase{"sniper", "sniper", true, true}, GunCase{"revolver", "revolver", true, false}),
    [](const auto& test) { return test.param.name; });

// A gun's whole cycle by the scripts alone, as the panel's buttons run them: each step waits for the gun
// to come to rest, and the journal must show what a finger would have caused.
struct CycleCase {
    std::string name;
    std::string id;
    // "safe-off" (switch until not on Lock), "wait" (two seconds), "load", "fire", "reload", or an extra
    // action's name.
    std::vector<std::string> steps;
    // Events the cycle must have raised, with how many at least.
    std::vector<std::pair<std::string, std::size_t>> events;
    friend void PrintTo(const CycleCase& gun, std::ostream* out) { *out << gun.id; }
};

class CycleTest : public AutoSimulatorBench, public ::testing::WithParamInterface<CycleCase> {
protected:
    CycleTest() : AutoSimulatorBench(GetParam().id) {}

    void Run(const std::string& step) {
        RunPanelStep(step);
        if (HasFatalFailure()) return;
        ExpectHandedBack();
    }
};

TEST_P(CycleTest, ScriptsWorkTheGunAsAFingerWould) {
    for (const std::string& step : GetParam().steps) {
        SCOPED_TRACE(step);
        Run(step);
        if (HasFatalFailure()) return;
    }
    for (const auto& [event, least] : GetParam().events) EXPECT_GE(Count(event), least) << event;
    EXPECT_FALSE(TheGun().Trigger()->IsActivated());
}

INSTANTIATE_TEST_SUITE_P(
    Guns, CycleTest,
    ::testing::Values(
        CycleCase{
            "ak47", "ak47", {"safe-off", "load", "fire", "reload"}, {{"Fired", 1}, {"MagazineLeaved", 1}}},
        CycleCase{"american_rifle",
                  "american-rifle",
                  {"safe-off", "load", "fire", "reload"},
                  {{"Fired", 1}, {"MagazineLeaved", 1}}},
        CycleCase{"m249", "m249", {"safe-off", "load", "fire", "reload"}, {{"Fired", 1}, {"BeltChanged", 1}}},
        CycleCase{"pistol",
                  "pistol",
                  {"safe-off", "load", "fire", "reload"},
                  {{"Fired", 1}, {"MagazineLeaved", 1}}},
        CycleCase{"rpg", "rpg", {"wait", "reload", "Hammer", "fire", "wait", "reload"}, {{"Fired", 1}}},
        CycleCase{"shotgun", "shotgun", {"load", "fire", "reload"}, {{"Fired", 1}}},
        CycleCase{"sniper",
                  "sniper",
                  {"safe-off", "load", "fire", "reload"},
                  {{"Fired", 1}, {"MagazineLeaved", 1}}},
        CycleCase{"revolver", "revolver", {"fire", "load", "reload", "load", "fire"}, {{"Fired", 2}}}),
    [](const auto& test) { return test.param.name; });

class RifleAutoTest : public AutoSimulatorBench {
protected:
    RifleAutoTest() : AutoSimulatorBench("ak47") {}
    std::string Mode() const { return State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"]; }
    // Switches the selector until it is (or is not) on `mode`, at most three times.
    void SwitchUntil(const std::string& mode, bool on = true) {
        for (int tap = 0; tap < 3 && (Mode() == mode) != on; ++tap) {
            Simulator().Switch();
            WaitSeconds(0.5f);
            ASSERT_TRUE(Settle());
        }
        ASSERT_EQ(Mode() == mode, on) << Mode();
    }
};

TEST_F(RifleAutoTest, LoadFireAndReloadAsAFingerWould) {
    SwitchUntil("Lock", false);
    EXPECT_FALSE(Simulator().CanFire()) << "nothing chambered yet";
    ASSERT_TRUE(Simulator().CanLoad());
    Simulator().Load();
    EXPECT_TRUE(Simulator().Busy());
    ASSERT_TRUE(Settle());
    ExpectHandedBack();
    EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["Loaded"], true);
    EXPECT_EQ(State("Body/MagazineWell/Handle/Magazine", "Magazine")["CurrentBullets"], 29);

    ASSERT_TRUE(Simulator().CanFire());
    Simulator().FireOnce();
    ASSERT_TRUE(Settle());
    ExpectHandedBack();
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsActivated"], false);

    ASSERT_TRUE(Simulator().CanReload());
    Simulator().Reload();
    ASSERT_TRUE(Settle());
    WaitSeconds(1);
    ASSERT_TRUE(Settle());
    ExpectHandedBack();
    EXPECT_EQ(Count("MagazineLeaved"), 1u);
    EXPECT_EQ(State("", "Ak47")["Reloading"], false);
    EXPECT_EQ(State("Body/MagazineWell/Handle/Magazine", "Magazine")["CurrentBullets"], 30);
}

TEST_F(RifleAutoTest, LockedSelectorPressesForHalfASecondAndFiresNothing) {
    SwitchUntil("Lock");
    EXPECT_FALSE(Simulator().CanLoad()) << "the bolt stops at the selector's notch";
    // Chamber a round first, so that the pull is not refused for want of one.
    SwitchUntil("Lock", false);
    Simulator().Load();
    ASSERT_TRUE(Settle());
    SwitchUntil("Lock");
    ASSERT_TRUE(Simulator().CanFire());
    Simulator().FireOnce();
    Frames(5);
    EXPECT_TRUE(Simulator().Busy());
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsInInteraction"], true);
    WaitSeconds(0.6f);
    ASSERT_TRUE(Settle());
    ExpectHandedBack();
    EXPECT_EQ(Count("Fired"), 0u);
}

TEST_F(RifleAutoTest, FireOnceWithoutARoundDoesNothing) {
    ASSERT_FALSE(Simulator().CanFire());
    Simulator().FireOnce();
    EXPECT_FALSE(Simulator().Busy());
    Frames(10);
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsInInteraction"], false);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);
}

TEST_F(RifleAutoTest, AScriptAsksForWhileAFingerHoldsThePartWaitsItsTurn) {
    SwitchUntil("Lock", false);
    Press("Body/BoltHandle/Carrier");
    Drag({-0.5f, 0.f});
    Simulator().Load();
    EXPECT_FALSE(Simulator().Busy()) << "a player's finger is on the gun";
    Frames(5);
    Lift();
    ASSERT_TRUE(Settle());
    ExpectHandedBack();
    // The gun still answers the player's finger.
    Press("Body/BoltHandle/Carrier");
    EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["IsInInteraction"], true);
    Lift();
}

TEST_F(RifleAutoTest, ASceneChangeMidScriptLeavesNothingBehind) {
    SwitchUntil("Lock", false);
    Simulator().Reload();
    Frames(2);
    ASSERT_TRUE(Simulator().Busy());
    engine->Scenes().LoadScene("Simulator");
    Frames(3);
    EXPECT_FALSE(Simulator().Busy()) << "the new scene's gun";
    EXPECT_EQ(State("Body/MagazineWell", "MagazineHolder")["CurrentState"], 0) << "no magazine left half out";
    EXPECT_EQ(platform::Time::TimeScale(), 1.f);
}

class RevolverAutoTest : public AutoSimulatorBench {
protected:
    RevolverAutoTest() : AutoSimulatorBench("revolver") {}
};

// Each pull cocks the hammer, turns a fresh chamber under it and fires it, as a finger's pull does.
TEST_F(RevolverAutoTest, SixPullsFireTheSixChambers) {
    for (std::size_t pull = 1; pull <= 6; ++pull) {
        SCOPED_TRACE(pull);
        ASSERT_TRUE(Simulator().CanFire());
        Simulator().FireOnce();
        ASSERT_TRUE(Settle());
        ExpectHandedBack();
        ASSERT_EQ(Count("Fired"), pull);
    }
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);
    EXPECT_FALSE(Simulator().CanFire()) << "every chamber is spent";
    EXPECT_EQ(State("Body/Crane/Cylinder", "RevolverBarrel")["CurrentBullets"], 0);
}

} // namespace
