// The revolver on the simulator's bench, loaded from its content and worked by touches only.
#include "gun/RevolverFixture.h"

#include <gmock/gmock.h>

namespace {

using nlohmann::json;

const json AllLoaded = {"Loaded", "Loaded", "Loaded", "Loaded", "Loaded", "Loaded"};
const json AllFired = {"Fired", "Fired", "Fired", "Fired", "Fired", "Fired"};
const json AllEmpty = {"Empty", "Empty", "Empty", "Empty", "Empty", "Empty"};

TEST_F(RevolverTest, StartsClosedWithSixRoundsAndTheCylinderLockedInTheFrame) {
    EXPECT_EQ(Chambers(), AllLoaded);
    EXPECT_EQ(Crane()["IsOpen"], false);
    EXPECT_EQ(Cylinder()["EnableInteraction"], false) << "the closed cylinder does not answer touches";
    EXPECT_EQ(TriggerState()["EnableInteraction"], true);
    EXPECT_EQ(Hammer()["EnableInteraction"], true);
    EXPECT_EQ(Hammer()["CurrentState"], "None");
    EXPECT_EQ(Gun()["Reloading"], false);

    // Dragging the closed cylinder or its rod does nothing.
    Press(CylinderTouch);
    Drag({0.f, -1.f});
    Lift();
    EXPECT_EQ(Angle(), 0.f);
}

// Each pull draws the hammer back, turns the cylinder one chamber and fires the chamber it brought into
// line: six pulls fire six rounds, every chamber once, and the seventh is refused.
TEST_F(RevolverTest, DoubleActionFiresEveryChamberOnceInTurn) {
    std::vector<int> indices;
    for (int shot = 0; shot < 6; ++shot) {
        PullThrough();
        indices.push_back(Index());
    }
    EXPECT_EQ(Count("Fired"), 6u);
    EXPECT_THAT(indices, ::testing::ElementsAre(1, 2, 3, 4, 5, 0));
    EXPECT_EQ(Chambers(), AllFired);
    EXPECT_EQ(Count("HammerCocked"), 6u);
    EXPECT_EQ(Count("CylinderTurned"), 6u) << "one chamber step per pull, never two";
    EXPECT_FLOAT_EQ(std::fmod(Angle(), 60.f), 0.f) << "the cylinder rests on a chamber";
    EXPECT_EQ(Hammer()["CurrentState"], "None");
    EXPECT_FLOAT_EQ(Hammer()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(TriggerState()["IsInTransition"], false) << "the trigger sprang back after each shot";

    PullThrough();
    EXPECT_EQ(Count("Fired"), 6u);
    EXPECT_EQ(LastRefusal(), json({"NoBullet"}));
    EXPECT_EQ(Index(), 1) << "the dry pull still turns the cylinder";
}

TEST_F(RevolverTest, APullLetGoShortOfTheLockPointTurnsTheCylinderBackAndFiresNothing) {
    Press(TriggerTouch);
    Drag({-0.15f, 0.f}, 3);
    const float halfway = Angle();
    EXPECT_GT(halfway, 10.f) << "the cylinder turns with the pull";
    EXPECT_LT(halfway, 60.f);
    EXPECT_EQ(Hammer()["CurrentState"], "Locking");
    EXPECT_NEAR(Hammer()["Normalized"].get<float>(), TriggerState()["Normalized"].get<float>(), 1e-5f);
    Lift();
    WaitSeconds(0.5f);
    EXPECT_EQ(Angle(), 0.f);
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(Count("Fired"), 0u);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);
    EXPECT_FLOAT_EQ(Hammer()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(Cylinder()["Locked"], false) << "the hammer let the cylinder go";
}

// Single action: the thumb cocks the hammer (turning the cylinder and drawing the trigger back short of its
// break); a short pull then fires.
TEST_F(RevolverTest, SingleActionTheThumbCocksAndAShortPullFires) {
    CockWithThumb();
    json hammer = Hammer();
    EXPECT_EQ(hammer["CurrentState"], "Locked");
    EXPECT_FLOAT_EQ(hammer["Normalized"].get<float>(), hammer["LockNormalized"].get<float>());
    EXPECT_EQ(Index(), 1);
    EXPECT_FLOAT_EQ(Angle(), 60.f);
    json trigger = TriggerState();
    EXPECT_FLOAT_EQ(trigger["Normalized"].get<float>(), hammer["LockNormalized"].get<float>())
        << "the cocked hammer holds the trigger back";
    EXPECT_EQ(trigger["IsActivated"], false);
    EXPECT_EQ(Count("Fired"), 0u);

    // Cocked, the cylinder stays in the frame.
    Tap(Latch);
    WaitSeconds(0.4f);
    EXPECT_EQ(Crane()["IsOpen"], false);

    // The remaining travel to the break is all it takes.
    Press(TriggerTouch);
    Drag({-0.12f, 0.f}, 2);
    EXPECT_EQ(Count("Fired"), 1u);
    Lift();
    WaitSeconds(0.4f);
    EXPECT_EQ(Chambers()[2], "Fired");
    EXPECT_EQ(Index(), 1) << "the fall after the shot turns nothing further";
    EXPECT_EQ(Count("CylinderTurned"), 1u);
    EXPECT_EQ(Hammer()["CurrentState"], "None");
    EXPECT_FLOAT_EQ(TriggerState()["Normalized"].get<float>(), 0.f);

    // The thumb drawing the hammer on past its lock point still turns the cylinder by one chamber only.
    Press(HammerTouch);
    DragAround(HammerTouch, 30, 3);
    DragAround(HammerTouch, 30, 3);
    Lift();
    WaitSeconds(0.2f);
    EXPECT_EQ(Index(), 2);
}

TEST_F(RevolverTest, AHammerLetDownShortOfTheLockPointReturnsAndLetsTheTriggerGo) {
    Press(HammerTouch);
    DragAround(HammerTouch, 12, 3);
    EXPECT_EQ(Hammer()["CurrentState"], "Locking");
    EXPECT_GT(TriggerState()["Normalized"].get<float>(), 0.f) << "the trigger follows the hammer back";
    Lift();
    WaitSeconds(0.5f);
    EXPECT_NE(Hammer()["CurrentState"], "Locked");
    EXPECT_FLOAT_EQ(Hammer()["Normalized"].get<float>(), 0.f);
    EXPECT_FLOAT_EQ(TriggerState()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(TriggerState()["IsInTransition"], false);
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(Angle(), 0.f);
}

// The whole reload: the latch swings the cylinder out (the gun reloads and its trigger and hammer are
// locked), the rod throws the cases out, the box seats a round in every chamber one after another, and the
// crane pushed back up closes.
TEST_F(RevolverTest, OpenEjectReloadAndCloseByTouchThenFireAgain) {
    for (int shot = 0; shot < 6; ++shot) PullThrough();
    ASSERT_EQ(Chambers(), AllFired);

    OpenCylinder();
    EXPECT_EQ(Crane()["IsOpen"], true);
    EXPECT_FLOAT_EQ(Crane()["Normalized"].get<float>(), 1.f);
    EXPECT_EQ(Gun()["Reloading"], true);
    EXPECT_EQ(Cylinder()["EnableInteraction"], true);
    EXPECT_EQ(TriggerState()["EnableInteraction"], false);
    EXPECT_EQ(Hammer()["EnableInteraction"], false);
    EXPECT_EQ(Count("CylinderOpened"), 1u);

    // Locked out: a pull on the open gun does nothing, not even a refusal.
    const std::size_t refusals = Count("ShootAttemptFailed");
    Press(TriggerTouch);
    Drag({-0.5f, 0.f}, 3);
    Lift();
    EXPECT_EQ(Count("ShootAttemptFailed"), refusals);

    // Fired cases still occupy their chambers: the box has nothing to fill.
    LoadFromBox();
    EXPECT_EQ(Count("CartridgeSeated"), 0u);

    // Short of 0.9 of its travel the rod throws nothing out.
    EjectWithRod(0.7f);
    EXPECT_EQ(Chambers(), AllFired);
    EXPECT_EQ(Count("CylinderEjected"), 0u);
    EjectWithRod();
    EXPECT_EQ(Chambers(), AllEmpty);
    EXPECT_EQ(LooseCartridges(), 6);
    EXPECT_EQ(EntriesOf("CylinderEjected").at(0)["count"], 6);
    EXPECT_FLOAT_EQ(Cylinder()["HandleNormalized"].get<float>(), 0.f) << "the rod springs home";
    EXPECT_EQ(Cylinder()["MaxReloadableBullet"], 6);
    WaitSeconds(3.f);
    EXPECT_EQ(LooseCartridges(), 0) << "the cases are gone after three seconds";

    Tap(Box);
    Frames(2);
    EXPECT_EQ(Cylinder()["Loading"], true);
    EXPECT_EQ(Crane()["ReloadingBullets"], true);
    WaitSeconds(2.5f);
    EXPECT_EQ(Chambers(), AllLoaded);
    EXPECT_EQ(Cylinder()["Loading"], false);
    EXPECT_EQ(Crane()["ReloadingBullets"], false);
    const std::vector<json> seated = EntriesOf("CartridgeSeated");
    ASSERT_EQ(seated.size(), 6u);
    for (std::size_t chamber = 0; chamber < seated.size(); ++chamber) {
        EXPECT_EQ(seated[chamber]["chamber"], chamber) << "in chamber order";
        if (chamber > 0) {
            EXPECT_GE(seated[chamber]["time"].get<double>() - seated[chamber - 1]["time"].get<double>(), 0.29)
                << "one round after another";
        }
    }

    // Let go above 0.6 of its swing the crane swings back out; below it, it closes.
    PushCraneUp(0.35f);
    EXPECT_EQ(Crane()["IsOpen"], true);
    EXPECT_FLOAT_EQ(Crane()["Normalized"].get<float>(), 1.f);
    PushCraneUp(0.45f);
    EXPECT_EQ(Crane()["IsOpen"], false);
    EXPECT_FLOAT_EQ(Crane()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(Count("CylinderClosed"), 1u);
    EXPECT_EQ(Gun()["Reloading"], false);
    EXPECT_EQ(Cylinder()["EnableInteraction"], false);
    EXPECT_EQ(TriggerState()["EnableInteraction"], true);

    PullThrough();
    EXPECT_EQ(Count("Fired"), 7u);
}

TEST_F(RevolverTest, TheOpenCylinderSpinsUnderTheFingerAndSettlesOnTheNearestChamber) {
    OpenCylinder();
    // 50 degrees per unit: 1.6 units down turn it by 80 degrees, nearer to the second chamber than the first.
    Press(CylinderTouch);
    Drag({0.f, -1.6f}, 10);
    EXPECT_NEAR(Angle(), 80.f, 0.5f);
    Frames(4);
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(Angle(), 60.f);
    EXPECT_EQ(Index(), 1);

    // Dragging up turns it backward, past a whole turn's start.
    TurnCylinder(-2.0f);
    EXPECT_FLOAT_EQ(Angle(), -60.f);
    EXPECT_EQ(Index(), 5);

    // A flick goes on turning after the finger has left, slowing down, and then settles on a chamber.
    Press(CylinderTouch);
    Drag({0.f, -1.2f}, 2);
    const float released = Angle();
    Lift();
    Frames(3);
    EXPECT_GT(Angle(), released + 5.f) << "it coasts on";
    WaitSeconds(3.f);
    EXPECT_GT(Angle(), released + 60.f);
    EXPECT_FLOAT_EQ(std::fmod(Angle(), 60.f), 0.f);
    EXPECT_EQ(Index(), ((static_cast<int>(std::lround(Angle() / 60.f)) % 6) + 6) % 6);
}

// A spun cylinder can bring a fired case into line: the pull is refused without a reason (rounds are left),
// and nothing changes in the chambers.
TEST_F(RevolverTest, AFiredCaseSpunIntoLineIsRefusedWithoutChangingTheChambers) {
    PullThrough(); // fires chamber 2, the index is at 1
    OpenCylinder();
    TurnCylinder(-1.2f); // one chamber back: the next pull turns it onto the fired case again
    ASSERT_EQ(Index(), 0);
    PushCraneUp(0.6f);
    ASSERT_EQ(Crane()["IsOpen"], false);
    const json before = Chambers();

    PullThrough();
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_EQ(LastRefusal(), json::array());
    EXPECT_EQ(Chambers(), before);
    EXPECT_EQ(Cylinder()["CurrentBullets"], 5);
}

TEST_F(RevolverTest, TheBoxHasNothingToDoForAFullCylinder) {
    OpenCylinder();
    EXPECT_EQ(Crane()["CanReload"], false);
    LoadFromBox();
    EXPECT_EQ(Count("CartridgeSeated"), 0u);
    EXPECT_EQ(Cylinder()["Loading"], false);
    EXPECT_EQ(Chambers(), AllLoaded);
    EXPECT_EQ(Angle(), 0.f);
}

TEST_F(RevolverTest, TheBoxLoadsOnlyAnOpenCylinder) {
    for (int shot = 0; shot < 2; ++shot) PullThrough();
    OpenCylinder();
    EjectWithRod();
    PushCraneUp(0.6f);
    ASSERT_EQ(Crane()["IsOpen"], false);
    LoadFromBox();
    EXPECT_EQ(Count("CartridgeSeated"), 0u);
    EXPECT_EQ(Chambers(), AllEmpty);
    PullThrough();
    EXPECT_EQ(LastRefusal(), json({"NoBullet"}));
}

TEST_F(RevolverTest, TheSceneDumpShowsEachPartUnderItsOwnNames) {
    CockWithThumb();
    const json cylinder = Cylinder();
    for (const char* key :
         {"CurrentBullets", "MaxBullets", "MaxReloadableBullet", "CurrentBulletIndex", "Angle", "Locked",
          "Loading", "HandleNormalized", "Chambers", "EnableInteraction"})
        EXPECT_TRUE(cylinder.contains(key)) << key;
    EXPECT_EQ(cylinder["Locked"], true) << "coupled to the cocked hammer";
    const json crane = Crane();
    for (const char* key : {"IsOpen", "Normalized", "ReloadingBullets", "CanReload"})
        EXPECT_TRUE(crane.contains(key)) << key;
    const json hammer = Hammer();
    for (const char* key : {"Normalized", "LockNormalized", "CurrentState"})
        EXPECT_TRUE(hammer.contains(key)) << key;
}

} // namespace
