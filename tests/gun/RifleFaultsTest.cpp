// Faults found by playing the real rifle, each worked through touches as a player found it.
#include "gun/RifleFixture.h"
#include "platform/Transform.h"

#include <gtest/gtest.h>

namespace {

class RifleFaultsTest : public RifleTest {
protected:
    // A shake fires one shot with no finger on the trigger, leaving the finger free for the handle.
    void ShakeOnce() {
        const std::size_t before = Count("Fired");
        for (int frame = 0; frame < 4 && Count("Fired") == before; ++frame) {
            engine->Input().SetAcceleration({frame % 2 ? 2.5f : -2.5f, -1.f, 0.f});
            Frames(1);
        }
        engine->Input().SetAcceleration({0.f, -1.f, 0.f});
    }
    float BoltPosition() const { return BoltState()["Normalized"].get<float>(); }
    // Empties the magazine in one burst; the bolt then stands open on the empty magazine.
    void FireTheMagazineDry() {
        Rack();
        Select("Continues");
        Squeeze();
        WaitSeconds(6);
        Lift();
        WaitSeconds(0.3f);
        ASSERT_EQ(BulletsLeft(), 0);
    }
};

TEST_F(RifleFaultsTest, AHandleTakenWhileTheActionCyclesSpringsHomeWhenLetGo) {
    Rack();
    ShakeOnce();
    ASSERT_EQ(Count("Fired"), 1u);
    ASSERT_EQ(BoltState()["LockTransition"], true) << "the action is cycling";
    Press(BoltTouch);
    Drag({-2.5f, 0.f});
    EXPECT_GT(BoltPosition(), 0.9f) << "the finger holds the handle back";
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(BoltPosition(), 0.f);
    EXPECT_EQ(BoltState()["Loaded"], true) << "a fresh round was chambered on the way home";

    WaitSeconds(0.3f);
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 2u);
}

TEST_F(RifleFaultsTest, ARoundIsNeverStrippedFromAMagazineOnItsWayOut) {
    // Leaving, the magazine is no longer in the rifle's tree: it is followed by a handle.
    const platform::Ref<platform::Component> magazine =
        Part(MagazineTouch).GetComponentByTypeName("Magazine");
    auto bulletsInIt = [&magazine] {
        nlohmann::json state = nlohmann::json::object();
        magazine->WriteState(state);
        return state["CurrentBullets"].get<int>();
    };
    Press(MagazineTouch);
    Drag({0.3f, -2.5f});
    Lift();
    ASSERT_EQ(State("Body/MagazineWell", "MagazineHolder")["CurrentState"], 3) << "the magazine runs out";
    Press(BoltTouch);
    Drag({-2.5f, 0.f});
    ASSERT_EQ(Count("MagazineLeaved"), 0u) << "racked while the magazine is still falling away";
    Lift();
    WaitSeconds(0.5f);
    EXPECT_EQ(BoltState()["HasCurrentBullet"], false);
    EXPECT_EQ(BoltState()["Loaded"], false);
    EXPECT_EQ(bulletsInIt(), 30);

    // The full magazine the reload brings in feeds again.
    WaitSeconds(3);
    ASSERT_EQ(Count("MagazineLeaved"), 1u);
    ASSERT_EQ(State("Body/MagazineWell", "MagazineHolder")["CurrentState"], 0);
    Rack();
    EXPECT_EQ(BoltState()["Loaded"], true);
    EXPECT_EQ(BulletsLeft(), 29);
}

TEST_F(RifleFaultsTest, AMagazineLetGoBeforeItCameFreeComesToRestOnItsSeat) {
    const glm::vec3 seat = Part("Body/MagazineWell/Seat").Transform().Position();
    Press(MagazineTouch);
    Drag({0.05f, -0.3f});
    ASSERT_GT(glm::distance(Part("Body/MagazineWell/Handle").Transform().Position(), seat), 0.2f);
    Lift();
    WaitSeconds(1);
    ASSERT_EQ(Count("MagazineReturned"), 1u);
    const platform::Transform& handle = Part("Body/MagazineWell/Handle").Transform();
    EXPECT_LT(glm::distance(handle.Position(), seat), 1e-4f);
    EXPECT_NEAR(handle.EulerAngles().z, Part("Body/MagazineWell/Seat").Transform().EulerAngles().z, 1e-3f);

    // Seated, it feeds.
    Rack();
    EXPECT_EQ(BoltState()["Loaded"], true);
}

TEST_F(RifleFaultsTest, ABoltHeldOpenStaysOpenOnSafeAndIsFreedOffSafe) {
    FireTheMagazineDry();
    const float open = BoltPosition();
    ASSERT_EQ(BoltState()["ReturnHandleLocked"], true);
    ASSERT_GT(open, 0.5f);

    Select("Lock");
    EXPECT_FLOAT_EQ(BoltPosition(), open) << "the lever leaves the open bolt where it is";
    Press(BoltTouch);
    EXPECT_FLOAT_EQ(BoltPosition(), open) << "touching it does not bring it forward";
    Drag({-1.f, 0.f});
    EXPECT_FLOAT_EQ(BoltPosition(), open) << "nor can it be pulled further back";
    Drag({1.5f, 0.f});
    EXPECT_FLOAT_EQ(BoltPosition(), open) << "nor pushed home";
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(BoltPosition(), open);

    // A fresh magazine, off safe, and a rack chambers from it.
    Press(MagazineTouch);
    Drag({0.3f, -2.5f});
    Lift();
    WaitSeconds(3.5f);
    ASSERT_EQ(BulletsLeft(), 30);
    Select("Single");
    Rack();
    EXPECT_EQ(BoltState()["Loaded"], true);
    EXPECT_FLOAT_EQ(BoltPosition(), 0.f);

    // A closed bolt on safe still goes no further back than the notch.
    Select("Lock");
    Press(BoltTouch);
    Drag({-2.5f, 0.f});
    EXPECT_LE(BoltPosition(), 0.23f);
    Lift();
}

// At a low frame rate the automatic cycle runs back and home in a frame or two: each stroke that throws a
// case out must still strip the next round, so the burst neither stops early nor fires a round twice.
TEST_F(RifleFaultsTest, AutomaticFireEmptiesTheMagazineAtLowFrameRates) {
    for (const float rate : {10.f, 12.f, 15.f, 20.f, 30.f, 60.f}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        frameTime = 1.f / rate;
        OpenSimulator();
        const std::size_t firedBefore = Count("Fired");
        const std::size_t refusedBefore = Count("ShootAttemptFailed");
        Rack();
        Select("Continues");
        Squeeze();
        WaitSeconds(8);
        EXPECT_EQ(Count("Fired") - firedBefore, 30u);
        EXPECT_EQ(BulletsLeft(), 0);
        EXPECT_EQ(Count("ShootAttemptFailed"), refusedBefore) << "the burst ran dry without a refusal";
        EXPECT_EQ(BoltState()["ReturnHandleLocked"], true);
        EXPECT_NEAR(BoltPosition(), 0.62f, 0.01f) << "the bolt is held open, not stalled elsewhere";
        Lift();
        WaitSeconds(0.5f);
    }
}

// Single fire at a low frame rate: one shot per pull, and the bolt chambers the next round each time.
TEST_F(RifleFaultsTest, SingleFireChambersTheNextRoundAtLowFrameRates) {
    for (const float rate : {10.f, 15.f, 30.f}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        frameTime = 1.f / rate;
        OpenSimulator();
        const std::size_t firedBefore = Count("Fired");
        Rack();
        for (int pull = 0; pull < 3; ++pull) {
            Squeeze();
            WaitSeconds(0.6f);
            Lift();
            WaitSeconds(0.4f);
        }
        EXPECT_EQ(Count("Fired") - firedBefore, 3u);
        EXPECT_EQ(BulletsLeft(), 26);
        EXPECT_EQ(BoltState()["Loaded"], true);
    }
}

} // namespace
