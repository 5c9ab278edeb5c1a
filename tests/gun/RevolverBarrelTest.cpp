// The revolver's cylinder on its own: where its angle settles and which picture it shows, and the rules
// that guard its coupling to the hammer.
#include "gun/RevolverBarrel.h"

#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/SceneObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the cylinder of the real revolver template by calling its component directly, with no
// touches and no hammer. The constructor instantiates the gun, runs one frame and looks up the
// cylinder and its picture, so each test starts from a fresh gun. The tests then set angles, drive
// the coupling or take rounds, and read the result back from the component, the sprite's name or
// the engine's log.
class RevolverBarrelTest : public EngineTest {
protected:
    RevolverBarrelTest() {
        platform::SceneObject& gun = engine->Instantiate("guns/Revolver.json");
        Step(); // before its first frame the cylinder makes its detectors and seats its rounds
        barrel = gun.Find("Body/Crane/Cylinder")->GetComponent<RevolverBarrel>();
        picture = gun.Find("Body/Crane/Cylinder/Picture")->GetComponent<platform::SpriteRenderer>();
    }
    RevolverBarrel* barrel = nullptr;
    platform::SpriteRenderer* picture = nullptr;
};

// Six chambers 60 degrees apart; six pictures over one chamber step, 10 degrees each. Halves go to even.
TEST_F(RevolverBarrelTest, TheNearestChamberAndThePictureRoundHalvesToEven) {
    struct Row {
        float angle;
        int hole;
        int picture;
    };
    // An angle is first brought into one turn: -90 becomes 270, which is 4.5 steps and rounds to
    // chamber 4. The chamber is not wrapped after rounding, so 359 gives 6 rather than 0. The
    // picture is wrapped: 59 degrees into the step rounds to 6 and shows picture 0.
    const Row rows[] = {
        {0, 0, 0},  {29, 0, 3}, {30, 0, 3},  {90, 2, 3},  {150, 2, 3}, {155, 3, 4}, {5, 0, 0},
        {15, 0, 2}, {25, 0, 2}, {359, 6, 0}, {-30, 6, 3}, {-90, 4, 3}, {720, 0, 0}, {-725, 6, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        barrel->SetAngle(row.angle);
        EXPECT_EQ(barrel->Angle(), row.angle) << "the angle is kept unwrapped";
        EXPECT_EQ(barrel->FindNearestHole(), row.hole);
        EXPECT_EQ(picture->Sprite()->Name(), "RevolverCylinder" + std::to_string(row.picture));
    }
}

TEST_F(RevolverBarrelTest, TurnsWithTheHammerOnlyWhileCoupledAndOneChamberPerCoupling) {
    // Uncoupled, the call throws, so SetLocked(true) has to come first.
    EXPECT_THROW(barrel->SetLockRotateNormalizedElapse(0.5f), platform::Error);
    barrel->SetLocked(true);
    barrel->SetLockRotateNormalizedElapse(0.5f);
    EXPECT_FLOAT_EQ(barrel->Angle(), 30.f);
    EXPECT_EQ(barrel->CurrentBulletIndex(), 0);
    barrel->SetLockRotateNormalizedElapse(1);
    // Reaching 1 uses up this coupling, so neither the repeated 1 nor the drop to 0.3 moves the
    // index or angle again.
    barrel->SetLockRotateNormalizedElapse(1);
    barrel->SetLockRotateNormalizedElapse(0.3f);
    EXPECT_EQ(barrel->CurrentBulletIndex(), 1);
    EXPECT_FLOAT_EQ(barrel->Angle(), 60.f) << "the completed step holds";
    // Uncoupling and coupling again allows another step, which starts from the 60 degrees already
    // reached.
    barrel->SetLocked(false);
    barrel->SetLocked(true);
    barrel->SetLockRotateNormalizedElapse(1);
    EXPECT_EQ(barrel->CurrentBulletIndex(), 2);
    EXPECT_FLOAT_EQ(barrel->Angle(), 120.f);
}

TEST_F(RevolverBarrelTest, TakesTheChamberAfterTheIndexAndNeverAFiredOrEmptyOne) {
    EXPECT_TRUE(barrel->TakeBullet());
    EXPECT_EQ(barrel->CurrentBullets(), 5);
    // The index is still 0, so this call meets the same chamber again.
    EXPECT_FALSE(barrel->TakeBullet()) << "chamber 1 now holds a fired case";
    EXPECT_EQ(barrel->CurrentBullets(), 5);
    EXPECT_EQ(barrel->MaxReloadableBullet(), 0) << "a fired case still occupies its chamber";
    EXPECT_EQ(barrel->CurrentBulletIndex(), 0) << "taking a round turns nothing";

    barrel->Reload(3);
    EXPECT_TRUE(engine->Log().Contains("Bullet Count For Reload not supported to this gun",
                                       platform::LogLevel::Warning));
    // These frames give a reload time to show in the count.
    Step(20);
    EXPECT_EQ(barrel->CurrentBullets(), 5) << "no chamber was empty";
}

} // namespace
