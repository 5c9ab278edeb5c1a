// The pump shotgun on the simulator's bench, loaded from its content and worked by touches only.
#include "gun/GunBenchFixture.h"

namespace {

// Reads the gun through State(), as JSON per part and component, and works it through touches on
// the paths below. The constructor already puts the gun on the bench, so each test starts with a
// full tube and an empty chamber.
class ShotGunTest : public GunBenchTest {
protected:
    static constexpr const char* Pump = "Body/Pump";
    static constexpr const char* ForendTouch = "Body/Pump/Forend";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* LoadingPort = "Body/LoadingPort";

    ShotGunTest() : GunBenchTest("shotgun") { PutOnBench(); }

    // Returns a copy taken at the time of the call. A test that keeps it has to ask again after
    // the next stroke.
    nlohmann::json PumpState() const { return State(Pump, "ShotGunHandleBoltCarrier"); }
    bool Loaded() const { return PumpState()["Loaded"]; }
    int ShellsInTube() const { return State("Body/Tube", "SimpleBulletProvider")["CurrentBullets"]; }
    bool Reloading() const { return State("", "ShotGun")["Reloading"]; }

    // One stroke of the forend: a tap runs it back, the next lets it run home.
    void PumpBack() {
        Tap(ForendTouch);
        WaitSeconds(0.4f);
    }
    // The same tap as PumpBack(): what it does depends on where the forend is. The two have to
    // alternate, or a call would move the forend the other way.
    void PumpHome() {
        Tap(ForendTouch);
        WaitSeconds(0.4f);
    }
    void Stroke() {
        PumpBack();
        PumpHome();
    }
    // Leaves the finger on the trigger, so the caller has to Lift(). That lets a test hold the
    // trigger for as long as it needs.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.5f, 0.f}, 3);
    }
    void Pull() {
        Squeeze();
        WaitSeconds(0.3f);
        Lift();
        WaitSeconds(0.2f);
    }
    // A tap on the loading port, waited out until the shell is in.
    void LoadShell() {
        Tap(LoadingPort);
        WaitSeconds(0.6f);
    }
};

TEST_F(ShotGunTest, StartsWithAFullTubeAndAnEmptyChamber) {
    EXPECT_EQ(ShellsInTube(), 5);
    EXPECT_FALSE(Loaded());
    Pull();
    EXPECT_EQ(Count("Fired"), 0u);
    // The reason is NotLoaded because five shells still wait in the tube; with the tube empty as
    // well it is NoBullet.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
}

TEST_F(ShotGunTest, APumpStrokeChambersAShellAndWithTheForendBackItIsNotLoaded) {
    PumpBack();
    nlohmann::json pump = PumpState();
    EXPECT_EQ(pump["IsHandleInMax"], true);
    EXPECT_FLOAT_EQ(pump["Normalized"].get<float>(), 1.f);
    EXPECT_FALSE(Loaded());
    // The tube loses its shell on the way back, yet the gun counts as loaded when the forend is
    // home again, so between the strokes the shell is in neither count.
    EXPECT_EQ(ShellsInTube(), 4) << "the lifter took a shell from the tube";
    EXPECT_EQ(Count("PumpBack"), 1u);
    Pull();
    EXPECT_EQ(Count("Fired"), 0u);
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));

    PumpHome();
    pump = PumpState();
    EXPECT_EQ(pump["IsHandleInMax"], false);
    EXPECT_FLOAT_EQ(pump["Normalized"].get<float>(), 0.f);
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(Count("PumpForward"), 1u);
    // The chamber was empty before this stroke, so there was nothing to throw out.
    EXPECT_EQ(LooseCartridges("Shell"), 0);
}

TEST_F(ShotGunTest, AHeldTriggerFiresOnceAndOnlyAStrokeThrowsTheCaseOutAndFeedsTheNext) {
    Stroke();
    Squeeze();
    WaitSeconds(1.f);
    Lift();
    EXPECT_EQ(Count("Fired"), 1u);
    // The held trigger tries again on the spent shell: refused, with nothing the player lacks.
    EXPECT_EQ(LastRefusal(), nlohmann::json::array());
    EXPECT_TRUE(Loaded()) << "the spent shell stays in the chamber until the pump is worked";
    EXPECT_EQ(LooseCartridges("Shell"), 0);

    // The first stroke took the tube from 5 to 4; this one throws out the spent case and takes it
    // to 3.
    Stroke();
    EXPECT_EQ(LooseCartridges("Shell"), 1) << "the case flew out of the ejection port";
    EXPECT_EQ(ShellsInTube(), 3);
    Pull();
    EXPECT_EQ(Count("Fired"), 2u);
}

// Each stroke takes a shell from the tube, 5 to 4 to 3. The second throws out the live shell the
// first had chambered and puts the next in its place.
TEST_F(ShotGunTest, RacksALiveShellOutWhenPumpedTwice) {
    Stroke();
    Stroke();
    EXPECT_EQ(ShellsInTube(), 3);
    EXPECT_EQ(LooseCartridges("Shell"), 1);
    EXPECT_TRUE(Loaded());
}

TEST_F(ShotGunTest, RunsDryAfterFiveShellsAndRefusesWithNoBullet) {
    for (int shot = 0; shot < 5; ++shot) {
        Stroke();
        Pull();
    }
    EXPECT_EQ(Count("Fired"), 5u);
    EXPECT_EQ(ShellsInTube(), 0);
    // The sixth stroke finds the tube empty: it clears the fifth case but has no shell to chamber.
    Stroke();
    EXPECT_FALSE(Loaded()) << "the last case went out and nothing came up";
    Pull();
    EXPECT_EQ(Count("Fired"), 5u);
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet"}));
}

TEST_F(ShotGunTest, EachTapOnTheLoadingPortPushesOneShellIntoTheTube) {
    Stroke();
    Pull();
    Stroke();
    // Two strokes leave 3 in the tube and a live shell in the chamber. ASSERT stops here on any
    // other count, since the numbers below build on it.
    ASSERT_EQ(ShellsInTube(), 3);

    Tap(LoadingPort);
    EXPECT_TRUE(Reloading());
    // The shell is counted at the tap, while it is still on its way in; the ShellLoaded event is
    // checked after the wait.
    EXPECT_EQ(ShellsInTube(), 4);
    // While the shell goes in: a second tap adds nothing and the trigger is ignored.
    Tap(LoadingPort);
    Squeeze();
    bool clicked = false;
    // Looks at the sound after every frame, because a short click could start and end unseen
    // between two checks further apart.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        clicked = clicked || State("Sounds/ShellIn", "AudioSource")["isPlaying"].get<bool>();
    }
    Lift();
    EXPECT_TRUE(clicked) << "the clip's event clicked the shell home";
    EXPECT_FALSE(Reloading());
    EXPECT_EQ(ShellsInTube(), 4);
    EXPECT_EQ(Count("ShellLoaded"), 1u);
    // The one shot is from before the reload; the squeeze held through it added none.
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_FALSE(Part("Body/LoadingPort/Shell").ActiveSelf()) << "the shell shown going in is gone";

    LoadShell();
    // 3 at the start, 4 after the first tap and 5 now: the tap made during loading was dropped,
    // not saved up.
    EXPECT_EQ(ShellsInTube(), 5);
    // Full: a tap does nothing and the gun is not reloading.
    Tap(LoadingPort);
    EXPECT_FALSE(Reloading());
    EXPECT_EQ(ShellsInTube(), 5);
    EXPECT_EQ(Count("ShellLoaded"), 2u);
    Pull();
    EXPECT_EQ(Count("Fired"), 2u) << "the chambered shell was never touched by the reload";
}

TEST_F(ShotGunTest, AnEmptiedGunLoadedShellByShellFiresAgainAfterAStroke) {
    for (int shot = 0; shot < 5; ++shot) {
        Stroke();
        Pull();
    }
    // LoadShell() waits until the shell is in. Two bare taps in a row would load one shell, as the
    // second would be ignored.
    LoadShell();
    LoadShell();
    EXPECT_EQ(ShellsInTube(), 2);
    Stroke();
    Pull();
    EXPECT_EQ(Count("Fired"), 6u);
    // Two shells loaded, one moved to the chamber by the stroke and fired, one left.
    EXPECT_EQ(ShellsInTube(), 1);
}

TEST_F(ShotGunTest, EveryTouchAreaIsBigEnoughForAFinger) {
    for (const char* touch : {ForendTouch, TriggerTouch, LoadingPort})
        EXPECT_GE(TouchAreaPixels(touch), 48.f) << touch;
}

} // namespace
