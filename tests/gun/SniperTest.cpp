// The bolt-action rifle from its content, on the simulator's bench, worked by touches only.
#include "gun/GunBenchFixture.h"

#include <gtest/gtest.h>

namespace {

// Reads bolt, magazine and safety through State() and works them by finger strokes. The
// constructor puts the rifle on the bench, so each test begins with five rounds in the magazine
// and none in the chamber.
class SniperTest : public GunBenchTest {
protected:
    static constexpr const char* Bolt = "Body/BoltHandle";
    static constexpr const char* BoltTouch = "Body/BoltHandle/Bolt";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SafetyTouch = "Body/Safety/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

    SniperTest() : GunBenchTest("sniper") { PutOnBench(); }

    nlohmann::json BoltState() const { return State(Bolt, "SniperBoltCarrier"); }
    // 0 is the bolt fully home and 1 fully drawn back.
    float BoltAt() const { return BoltState()["Normalized"]; }
    // 0 is the handle turned down and 1 fully lifted; 0.5 is the half pose.
    float LiftAt() const { return BoltState()["UnlockNormalized"]; }
    bool Loaded() const { return BoltState()["Loaded"]; }
    int BulletsLeft() const { return State(MagazineTouch, "Magazine")["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Safety", "SafetySwitch")["CurrentSafetyMode"]; }
    // The one handle pose shown.
    std::string PoseShown() const {
        // Joins the name of every active pose, so two poses shown together give "DownHalf" and
        // none gives an empty string. Either fails a comparison with a single name.
        std::string shown;
        for (const char* pose : {"Down", "Half", "Up"})
            if (Part(std::string(BoltTouch) + "/" + pose).ActiveSelf()) shown += pose;
        return shown;
    }

    // The four strokes of a bolt action, one finger on the handle throughout.
    void WorkTheBolt() {
        // The order is fixed by the bolt itself: it does not draw back until the handle is lifted,
        // and the handle does not turn down until the bolt is home.
        Press(BoltTouch);
        Drag({0.f, 0.9f});  // lift
        Drag({-2.f, 0.f});  // draw back
        Drag({2.f, 0.f});   // push home
        Drag({0.f, -0.9f}); // turn down
        Lift();
    }
    // Includes the lift and a wait, so it is one complete pull.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.5f, 0.f}, 3);
        Lift();
        WaitSeconds(0.5f);
    }
};

TEST_F(SniperTest, StartsWithTheHandleDownAFullMagazineAndAnEmptyChamber) {
    EXPECT_EQ(PoseShown(), "Down");
    EXPECT_EQ(BulletsLeft(), 5);
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(SafetyMode(), "Single");
    Squeeze();
    // NotLoaded and not NoBullet, because the magazine still holds rounds.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
}

TEST_F(SniperTest, EachStrokeOfTheBoltDoesItsPartAndOnlyAllFourChamberARound) {
    Press(BoltTouch);
    // The finger stays down through this refused stroke and the ones that follow, so the bolt has
    // to take up later strokes correctly after one that moved nothing.
    Drag({-2.f, 0.f});
    EXPECT_FLOAT_EQ(BoltAt(), 0.f) << "a bolt turned down does not draw back";

    Drag({0.f, 0.9f});
    EXPECT_FLOAT_EQ(LiftAt(), 1.f);
    EXPECT_EQ(PoseShown(), "Up");
    EXPECT_EQ(Count("BoltUnlocked"), 1u);

    Drag({-2.f, 0.f});
    EXPECT_FLOAT_EQ(BoltAt(), 1.f);
    EXPECT_EQ(Count("BoltOpened"), 1u);
    // The round leaves the magazine when the bolt is fully back, well before the rifle counts as
    // loaded.
    EXPECT_EQ(BulletsLeft(), 4) << "the bolt stripped a round";
    Drag({0.f, -0.9f});
    EXPECT_FLOAT_EQ(LiftAt(), 1.f) << "the handle cannot turn down with the bolt open";

    Drag({2.f, 0.f});
    EXPECT_FLOAT_EQ(BoltAt(), 0.f);
    EXPECT_EQ(Count("BoltClosed"), 1u);
    // The round is held by the closed bolt, but Loaded also needs the handle down, hence the two
    // different answers.
    EXPECT_EQ(BoltState()["LockedBullet"], true);
    EXPECT_FALSE(Loaded()) << "the handle is still up";
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(BoltAt(), 0.f) << "a bolt action never springs";
    Squeeze();
    EXPECT_EQ(Count("Fired"), 0u) << "the rifle does not fire with its handle up";
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));

    Press(BoltTouch);
    Drag({0.f, -0.9f});
    Lift();
    EXPECT_FLOAT_EQ(LiftAt(), 0.f);
    EXPECT_EQ(PoseShown(), "Down");
    EXPECT_EQ(Count("BoltLocked"), 1u);
    // Turning the handle down raises BoltLocked and no second BoltClosed.
    EXPECT_EQ(Count("BoltClosed"), 1u) << "one closing per stroke";
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(BoltState()["IsInTransition"], false);
}

// The poses lie at 0, 0.5 and 1, so a handle let go between 0.25 and 0.75 settles at 0.5 and one
// below 0.25 drops to 0.
TEST_F(SniperTest, AHandleLetGoPartWaySettlesIntoTheNearestPoseAndKeepsTheBoltShut) {
    Press(BoltTouch);
    Drag({0.f, 0.35f});
    Lift();
    EXPECT_FLOAT_EQ(LiftAt(), 0.5f);
    EXPECT_EQ(PoseShown(), "Half");
    Press(BoltTouch);
    Drag({-2.f, 0.f});
    EXPECT_FLOAT_EQ(BoltAt(), 0.f) << "half lifted is still locked";
    Drag({0.f, -0.1f});
    Lift();
    EXPECT_FLOAT_EQ(LiftAt(), 0.5f) << "a small drop snaps back to the half pose";
    Press(BoltTouch);
    Drag({0.f, -0.3f});
    Lift();
    EXPECT_FLOAT_EQ(LiftAt(), 0.f);
    EXPECT_EQ(PoseShown(), "Down");
    // The half pose does not count as unlocked, so the event has not been raised at all.
    EXPECT_EQ(Count("BoltUnlocked"), 0u);
}

TEST_F(SniperTest, OneShotPerRoundTheCaseComesOutOnlyByHandAndAnEmptyMagazineFeedsNothing) {
    for (int round = 1; round <= 5; ++round) {
        // Each pass throws out the case of the round before and feeds a new one. ASSERT ends the
        // test at the first pass that goes wrong, as the later counts depend on it.
        WorkTheBolt();
        ASSERT_TRUE(Loaded()) << "round " << round;
        Squeeze();
        ASSERT_EQ(Count("Fired"), static_cast<std::size_t>(round));
        // The fired case stays in the chamber: the next pull finds nothing to fire and no reason to give.
        Squeeze();
        ASSERT_EQ(Count("Fired"), static_cast<std::size_t>(round));
        // On the fifth round the magazine is already empty, so the reason for the refusal is left
        // unchecked there.
        if (round < 5) {
            EXPECT_EQ(LastRefusal(), nlohmann::json::array()) << "round " << round;
        }
    }
    EXPECT_EQ(BulletsLeft(), 0);
    // Lets the four cases thrown out in the loop disappear, so the count after the next working
    // shows the fifth case alone.
    WaitSeconds(2.5f);
    EXPECT_EQ(LooseCartridges(), 0) << "the cases of the first rounds have fallen away";

    WorkTheBolt();
    EXPECT_EQ(LooseCartridges(), 1) << "the last case is thrown out";
    EXPECT_FALSE(Loaded());
    EXPECT_NEAR(BoltAt(), 0.f, 1e-3f) << "a bolt action is not held open on an empty magazine";
    EXPECT_EQ(BoltState()["ReturnHandleLocked"], false);
    Squeeze();
    // With chamber and magazine both empty the reason is NoBullet.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet"}));

    Press(MagazineTouch);
    // Pulls the magazine down out of the well and lets go; the 3 s leave time for the reload,
    // after which five rounds are there again.
    Drag({0.f, -1.8f});
    Lift();
    WaitSeconds(3);
    EXPECT_EQ(Count("MagazineLeaved"), 1u);
    EXPECT_EQ(BulletsLeft(), 5);
    EXPECT_EQ(State("", "Sniper")["Reloading"], false);
    WorkTheBolt();
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(BulletsLeft(), 4);
    Squeeze();
    EXPECT_EQ(Count("Fired"), 6u);
    // Five workings in the loop, one on the empty magazine and one after the reload make seven.
    // The empty one counts like the others.
    for (const char* stroke : {"BoltUnlocked", "BoltOpened", "BoltClosed", "BoltLocked"})
        EXPECT_EQ(Count(stroke), 7u) << stroke << ": one per working of the bolt";
}

TEST_F(SniperTest, WorkingTheBoltOnALiveRoundThrowsItOut) {
    WorkTheBolt();
    WorkTheBolt();
    // The live round from the first working. The magazine went from 5 to 4 to 3, and the second
    // round is now in the chamber.
    EXPECT_EQ(LooseCartridges(), 1);
    EXPECT_EQ(BulletsLeft(), 3);
    EXPECT_TRUE(Loaded());
}

TEST_F(SniperTest, TheSafetyRocksBetweenSafeAndFireAndSafeRefusesThePull) {
    WorkTheBolt();
    Tap(SafetyTouch);
    WaitSeconds(0.4f);
    EXPECT_EQ(SafetyMode(), "Lock");
    Squeeze();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
    Tap(SafetyTouch);
    WaitSeconds(0.4f);
    EXPECT_EQ(SafetyMode(), "Single");
    Squeeze();
    // The round chambered before the safety was moved is still there; the refused pull did not use
    // it up.
    EXPECT_EQ(Count("Fired"), 1u);
}

TEST_F(SniperTest, EveryTouchAreaIsBigEnoughForAFinger) {
    for (const char* touch : {BoltTouch, TriggerTouch, SafetyTouch, MagazineTouch}) {
        const glm::vec2 size = ScreenSizeOf(touch);
        // Takes the shorter side, since a long but narrow area would still be hard to hit.
        EXPECT_GE(std::min(size.x, size.y), 48.f) << touch;
    }
}

} // namespace
