// The pistol on the simulator's bench, loaded from its content and worked by touches only.
#include "gun/GunBenchFixture.h"

#include <gmock/gmock.h>

namespace {

class PistolTest : public GunBenchTest {
protected:
    static constexpr const char* Slide = "Body/SlideAction";
    static constexpr const char* SlideTouch = "Body/SlideAction/Slide";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SafetyTouch = "Body/Safety/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";
    // The hammer's full cock, in degrees back from its fallen pose.
    static constexpr float FullCock = 50.f;

    PistolTest() : GunBenchTest("pistol") { PutOnBench(); }

    nlohmann::json SlideState() const { return State(Slide, "SimpleBoltCarrier"); }
    nlohmann::json PistolState() const { return State("", "Pistol"); }
    float HammerAngle() const { return PistolState()["HammerAngle"]; }
    int RoundsInMagazine() const { return State(MagazineTouch, "Magazine")["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Safety", "SafetySwitch")["CurrentSafetyMode"]; }

    void ToggleSafety() {
        Tap(SafetyTouch);
        WaitSeconds(0.3f);
    }
    // Draws the slide back by `units` and holds it there.
    void HoldSlideBack(float units) {
        Press(SlideTouch);
        Drag({-units, 0.f});
    }
    // Racks the slide all the way and lets it fly home.
    void Rack() {
        HoldSlideBack(3.f);
        Lift();
        WaitSeconds(0.4f);
    }
    // One pull of the trigger, let go again.
    void Pull() {
        Press(TriggerTouch);
        Drag({-0.5f, 0.f}, 3);
        WaitSeconds(0.3f);
        Lift();
        WaitSeconds(0.2f);
    }
    // Index of the first journal entry of `event` after entry `from`, or -1.
    long IndexOf(std::string_view event, long from = -1) const {
        const auto& entries = engine->Journal().Entries();
        for (long i = from + 1; i < static_cast<long>(entries.size()); ++i)
            if (entries[static_cast<std::size_t>(i)]["event"] == event) return i;
        return -1;
    }
};

TEST_F(PistolTest, StartsOnSafeWithTheHammerDownAFullMagazineAndAnEmptyChamber) {
    EXPECT_EQ(SafetyMode(), "Lock");
    EXPECT_EQ(RoundsInMagazine(), 15);
    EXPECT_EQ(SlideState()["Loaded"], false);
    EXPECT_EQ(PistolState()["HammerCocked"], false);
    EXPECT_NEAR(HammerAngle(), 0.f, 0.5f);
}

TEST_F(PistolTest, ATriggerPulledOnAnEmptyChamberDoesNothingAtAllOnSafeOrOff) {
    Pull();
    ToggleSafety();
    ASSERT_EQ(SafetyMode(), "Single");
    Pull();
    EXPECT_EQ(Count("Fired"), 0u);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u) << "an unloaded slide fails silently";
    EXPECT_EQ(Count("HammerFell"), 0u);
}

TEST_F(PistolTest, RackingCocksTheHammerAndChambersARound) {
    Rack();
    EXPECT_EQ(SlideState()["Loaded"], true);
    EXPECT_FLOAT_EQ(SlideState()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(RoundsInMagazine(), 14);
    EXPECT_EQ(PistolState()["HammerCocked"], true);
    EXPECT_NEAR(HammerAngle(), FullCock, 0.5f);
    EXPECT_EQ(Count("HammerCocked"), 1u);

    // Racked again: the live round flies out and the next one goes in.
    Rack();
    EXPECT_EQ(RoundsInMagazine(), 13);
    EXPECT_EQ(LooseCartridges(), 1);
    EXPECT_EQ(Count("HammerCocked"), 1u) << "the hammer never left full cock";
}

TEST_F(PistolTest, WithAnEmptyChamberTheHammerFollowsTheSlideBothWays) {
    HoldSlideBack(0.4f);
    const float back = HammerAngle();
    EXPECT_GT(back, 5.f);
    EXPECT_LT(back, FullCock - 5.f) << "the slide is inside the hammer's window";
    Drag({0.2f, 0.f});
    EXPECT_LT(HammerAngle(), back - 2.f);
    Lift();
    WaitSeconds(0.4f);
    EXPECT_EQ(SlideState()["Loaded"], false);
    EXPECT_EQ(RoundsInMagazine(), 15);
}

TEST_F(PistolTest, WithARoundChamberedTheSlideNeverLowersTheHammer) {
    Rack();
    // On safe the hammer still falls when the trigger is pulled, and the shot is refused.
    Pull();
    ASSERT_EQ(Count("HammerFell"), 1u);
    EXPECT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
    EXPECT_NEAR(HammerAngle(), 0.f, 0.5f);
    EXPECT_EQ(SlideState()["Loaded"], true);

    HoldSlideBack(0.4f);
    const float back = HammerAngle();
    EXPECT_GT(back, 5.f);
    Drag({0.25f, 0.f});
    EXPECT_NEAR(HammerAngle(), back, 0.01f);
    Lift();
    WaitSeconds(0.4f);
    EXPECT_NEAR(HammerAngle(), back, 0.01f) << "the slide went home without lowering the hammer";
    EXPECT_EQ(SlideState()["Loaded"], true);
    EXPECT_EQ(RoundsInMagazine(), 14) << "a short pull chambers nothing new";
}

TEST_F(PistolTest, EachPullDropsTheHammerFiresOnceAndTheSlideCyclesAndRecocks) {
    Rack();
    ToggleSafety();
    Press(TriggerTouch);
    Drag({-0.5f, 0.f}, 3);
    WaitSeconds(1.f); // held: a pistol fires once per pull
    Lift();
    WaitSeconds(0.2f);
    EXPECT_EQ(Count("Fired"), 1u);
    const long fell = IndexOf("HammerFell");
    ASSERT_GE(fell, 0);
    EXPECT_GT(IndexOf("Fired"), fell) << "the hammer falls before the shot goes off";
    EXPECT_EQ(Count("HammerCocked"), 2u) << "the slide's cycle cocked it again";
    EXPECT_EQ(PistolState()["HammerCocked"], true);
    EXPECT_EQ(RoundsInMagazine(), 13);
    EXPECT_EQ(SlideState()["Loaded"], true);
    EXPECT_EQ(LooseCartridges(), 1) << "the fired case flew out";

    Pull();
    EXPECT_EQ(Count("Fired"), 2u);
    EXPECT_EQ(RoundsInMagazine(), 12);
}

TEST_F(PistolTest, TheLastShotLocksTheSlideBackANewMagazineAndARackBringItBack) {
    Rack();
    ToggleSafety();
    for (int shot = 0; shot < 15; ++shot) Pull();
    EXPECT_EQ(Count("Fired"), 15u);
    EXPECT_EQ(RoundsInMagazine(), 0);
    nlohmann::json slide = SlideState();
    EXPECT_EQ(slide["ReturnHandleLocked"], true);
    EXPECT_NEAR(slide["Normalized"].get<float>(), 0.78f, 0.01f) << "held open on the empty magazine";
    EXPECT_EQ(slide["Loaded"], false);
    EXPECT_EQ(PistolState()["HammerCocked"], true);

    // Dry: the trigger just moves.
    Pull();
    EXPECT_EQ(Count("Fired"), 15u);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);

    // The empty magazine dragged out of the grip; a full one comes and seats.
    Press(MagazineTouch);
    Drag({-0.8f, -3.f});
    Lift();
    WaitSeconds(3.f);
    EXPECT_EQ(Count("MagazineLeaved"), 1u);
    EXPECT_EQ(RoundsInMagazine(), 15);
    EXPECT_EQ(State("", "Pistol")["Reloading"], false);
    EXPECT_EQ(SlideState()["ReturnHandleLocked"], true) << "the slide stays back until racked";

    Rack();
    EXPECT_EQ(SlideState()["Loaded"], true);
    EXPECT_EQ(RoundsInMagazine(), 14);
    Pull();
    EXPECT_EQ(Count("Fired"), 16u);
}

// At a low frame rate the slide runs back and home in a frame or two: each stroke that throws a case out
// still strips the next round.
TEST_F(PistolTest, TheSlideChambersTheNextRoundAtLowFrameRates) {
    for (const float rate : {10.f, 15.f, 30.f}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        frameTime = 1.f / rate;
        OpenSimulator();
        const std::size_t firedBefore = Count("Fired");
        Rack();
        ToggleSafety();
        for (int shot = 0; shot < 4; ++shot) Pull();
        EXPECT_EQ(Count("Fired") - firedBefore, 4u);
        EXPECT_EQ(RoundsInMagazine(), 10);
        EXPECT_EQ(SlideState()["Loaded"], true);
    }
}

TEST_F(PistolTest, EveryTouchAreaIsBigEnoughForAFinger) {
    for (const char* touch : {SlideTouch, TriggerTouch, SafetyTouch, MagazineTouch})
        EXPECT_GE(TouchAreaPixels(touch), 48.f) << touch;
}

} // namespace
