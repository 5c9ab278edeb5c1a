// The AR-type rifle from its content, on the simulator's bench, worked by touches only.
#include "gun/GunBenchFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test drives the gun through touch areas named by path and reads the outcome from component
// state or counted events. The constructor puts the gun on the bench, so a test body can press at
// once.
class AmericanRiffleTest : public GunBenchTest {
protected:
    static constexpr const char* Bolt = "Body/BoltHandle";
    static constexpr const char* ChargingHandleTouch = "Body/BoltHandle/Carrier";
    static constexpr const char* CoverTouch = "Body/PortCover/Touch";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SelectorTouch = "Body/Selector/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

    AmericanRiffleTest() : GunBenchTest("american-rifle") { PutOnBench(); }

    nlohmann::json BoltState() const { return State(Bolt, "AmericanRiffleBoltCarrier"); }
    bool CoverOpen() const { return State("Body/PortCover", "AmericanRiffleBulletGate")["Open"]; }
    int BulletsLeft() const { return State(MagazineTouch, "Magazine")["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"]; }

    // Pulls the charging handle all the way back and lets it fly home.
    void Rack() {
        // The drag reaches the end of the handle's travel. The wait lets the bolt get home and
        // chamber before the caller goes on.
        Press(ChargingHandleTouch);
        Drag({-2.f, 0.f});
        Lift();
        WaitSeconds(0.5f);
    }
    // Leaves the finger on the trigger, so the caller decides how long the pull lasts and must
    // call Lift.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.6f, 0.f}, 3);
    }
    // Taps through the modes until the wanted one shows, at most four times, and does nothing if
    // it is already set. The wait separates the taps. ASSERT_EQ returns from the enclosing
    // function, so this one has to stay void.
    void Select(const std::string& mode) {
        for (int tap = 0; tap < 4 && SafetyMode() != mode; ++tap) {
            Tap(SelectorTouch);
            WaitSeconds(0.4f);
        }
        ASSERT_EQ(SafetyMode(), mode);
    }
    // Racking first puts one round in the chamber and leaves 29 in the magazine, so the single
    // long pull can fire 30.
    void EmptyInOneBurst() {
        Rack();
        Select("Continues");
        Squeeze();
        WaitSeconds(6);
        Lift();
        WaitSeconds(0.3f);
    }
};

TEST_F(AmericanRiffleTest, StartsWithTheCoverShutAFullMagazineAndAnEmptyChamber) {
    EXPECT_FALSE(CoverOpen());
    EXPECT_EQ(BulletsLeft(), 30);
    EXPECT_EQ(BoltState()["Loaded"], false);
    EXPECT_EQ(SafetyMode(), "Single");
    Squeeze();
    Lift();
    // The magazine is full here, so the reason is the empty chamber; an empty gun gives "NoBullet"
    // instead.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
    EXPECT_FALSE(CoverOpen()) << "a refused pull moves no bolt";
    EXPECT_EQ(Count("BulletGateOpened"), 0u);
}

TEST_F(AmericanRiffleTest, TheChargingHandleDragsTheBoltBackSpringsTheCoverAndChambersARound) {
    Press(ChargingHandleTouch);
    Drag({-2.f, 0.f});
    // Read before Lift, while the finger still holds the handle back; afterwards the bolt runs
    // home.
    nlohmann::json bolt = BoltState();
    EXPECT_FLOAT_EQ(bolt["HandleOfHandleNormalized"].get<float>(), 1.f) << "held at the end of its travel";
    EXPECT_FLOAT_EQ(bolt["Normalized"].get<float>(), 1.f);
    EXPECT_TRUE(CoverOpen()) << "the first movement of the bolt opens the port";
    Lift();
    WaitSeconds(0.5f);

    bolt = BoltState();
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_FLOAT_EQ(bolt["Normalized"].get<float>(), 0.f);
    EXPECT_FLOAT_EQ(bolt["HandleOfHandleNormalized"].get<float>(), 0.f) << "the charging handle rode home";
    EXPECT_EQ(BulletsLeft(), 29);
    EXPECT_TRUE(CoverOpen()) << "nothing in the action shuts the cover";
    EXPECT_EQ(Count("BulletGateOpened"), 1u);
    EXPECT_EQ(Count("ChargingHandlePulled"), 1u);
    EXPECT_EQ(Count("ChargingHandleReleased"), 1u);

    Rack();
    // Each rack takes one round from the magazine, even when the chamber is already loaded: 30,
    // 29, 28.
    EXPECT_EQ(BulletsLeft(), 28);
    EXPECT_EQ(LooseCartridges(), 1) << "racking a loaded rifle throws the live round out";
}

TEST_F(AmericanRiffleTest, ATapShutsTheOpenCoverAndTheNextShotSpringsItAgain) {
    Tap(CoverTouch);
    EXPECT_FALSE(CoverOpen()) << "a shut cover is not pushed open by hand";
    // No event either: tapping a shut cover must not count as closing it.
    EXPECT_EQ(Count("BulletGateClosed"), 0u);

    Rack();
    ASSERT_TRUE(CoverOpen());
    Tap(CoverTouch);
    EXPECT_FALSE(CoverOpen());
    EXPECT_EQ(Count("BulletGateClosed"), 1u);
    Tap(CoverTouch);
    EXPECT_FALSE(CoverOpen()) << "a second tap leaves it shut";

    Squeeze();
    Lift();
    WaitSeconds(0.5f);
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_TRUE(CoverOpen()) << "the bolt cycling after the shot springs the cover";
    // One opening came from the rack and one from the shot.
    EXPECT_EQ(Count("BulletGateOpened"), 2u);
}

TEST_F(AmericanRiffleTest, SingleFiresOncePerPullAndTheBoltReloadsItself) {
    Rack();
    Squeeze();
    // Holding the trigger for a whole second would show any repeat fire as extra shots in the
    // count below.
    WaitSeconds(1);
    Lift();
    WaitSeconds(0.3f);
    Squeeze();
    WaitSeconds(0.5f);
    Lift();
    EXPECT_EQ(Count("Fired"), 2u);
    // 30 less one for the rack and one reload after each of the two shots.
    EXPECT_EQ(BulletsLeft(), 27);
    EXPECT_EQ(BoltState()["Loaded"], true);
    // Gives the thrown cases time to disappear before the loose ones are counted.
    WaitSeconds(2.5f);
    EXPECT_EQ(LooseCartridges(), 0) << "the cases fell away";
}

TEST_F(AmericanRiffleTest, AutomaticEmptiesTheMagazineHoldsTheBoltOpenAndAReloadAndRackFeedAgain) {
    EmptyInOneBurst();
    EXPECT_EQ(Count("Fired"), 30u);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u) << "a burst that runs dry just stops";
    nlohmann::json bolt = BoltState();
    EXPECT_EQ(bolt["ReturnHandleLocked"], true);
    // With nothing left to feed, the bolt stops part of the way back instead of closing. The
    // charging handle may lie further home than the bolt but not behind it; the small margin
    // absorbs float rounding.
    EXPECT_NEAR(bolt["Normalized"].get<float>(), 0.6f, 0.01f);
    EXPECT_LE(bolt["HandleOfHandleNormalized"].get<float>(), bolt["Normalized"].get<float>() + 1e-4f);

    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet"}));

    Press(MagazineTouch);
    // Pulling the magazine down and letting go starts the reload, and three seconds are enough for
    // it to end.
    Drag({0.f, -2.5f});
    Lift();
    WaitSeconds(3);
    EXPECT_EQ(Count("MagazineLeaved"), 1u);
    EXPECT_EQ(BulletsLeft(), 30);
    EXPECT_EQ(State("", "AmericanRiffle")["Reloading"], false);

    // The full magazine alone chambers nothing; the rack frees the held bolt and takes the first
    // round, so 30 becomes 29.
    Rack();
    bolt = BoltState();
    EXPECT_EQ(bolt["ReturnHandleLocked"], false);
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_EQ(BulletsLeft(), 29);
    // Back to single fire, so that the next pull adds exactly one to the 30 shots.
    Select("Single");
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 31u);
}

TEST_F(AmericanRiffleTest, OnSafeEveryPullIsRefusedWithItsReasons) {
    Select("Lock");
    Squeeze();
    Lift();
    // Reasons add up in a fixed order. The rack below works on safe and removes only the first of
    // them.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded", "LockSafetySwitch"}));
    Rack();
    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
    EXPECT_EQ(Count("Fired"), 0u);
}

TEST_F(AmericanRiffleTest, TheChargingHandleStaysWithinItsTravelWhateverTheFingerDoes) {
    Press(ChargingHandleTouch);
    Drag({-4.f, 0.f});
    EXPECT_FLOAT_EQ(BoltState()["HandleOfHandleNormalized"].get<float>(), 1.f);
    // Five units right after four left ends past the starting point, so the handle must stop at 0
    // as it stopped at 1 before.
    Drag({5.f, 0.f});
    EXPECT_FLOAT_EQ(BoltState()["HandleOfHandleNormalized"].get<float>(), 0.f);
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(BoltState()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(BoltState()["IsInTransition"], false);
}

TEST_F(AmericanRiffleTest, EveryTouchAreaIsBigEnoughForAFinger) {
    for (const char* touch : {ChargingHandleTouch, CoverTouch, TriggerTouch, SelectorTouch, MagazineTouch}) {
        const glm::vec2 size = ScreenSizeOf(touch);
        // The shorter side is tested, so a long thin area does not pass on its length.
        EXPECT_GE(std::min(size.x, size.y), 48.f) << touch;
    }
}

} // namespace
