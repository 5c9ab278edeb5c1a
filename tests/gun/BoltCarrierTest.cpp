/*
 * Runs bolt carriers through racking, firing, ejecting, feeding and holding open on a small scene
 * with round-number geometry, so that expected positions can be worked out by hand. A test loads a
 * rifle from JSON, moves the handle by touch or takes a round to shoot, then steps the engine and
 * looks at the carrier, the store and the rounds thrown loose. Load must come first, since it sets
 * the rifle, handle, store and carrier pointers the tests share. The handle travels 2 units, so a
 * normalized position is the distance pulled divided by 2.
 */
#include "gun/Ak47BoltCarrier.h"
#include "gun/BoltCarrierTestScene.h"
#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "gun/SimpleBoltCarrier.h"
#include "platform/Error.h"
#include "platform/Renderer.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace {

constexpr float Tolerance = 1e-3f;

// Self-loading, throws out a live round when racked, never held open.
const std::string SelfLoading = R"({"type": "SimpleBoltCarrier", "lockHandleIfNoBullet": false,
  "lockedNormalizedOfHandle": 0, "autoLoadBullet": true, "ejectBulletOnLoadIfLoaded": true)";
const std::string AkCarrier = R"({"type": "Ak47BoltCarrier", "_lockedNormalizedOfHandle": 0.5)";

// Compares x and y only, because depth is not part of the layout and changes when a case is
// thrown.
void ExpectAt(const platform::SceneObject& object, glm::vec2 world, const char* where) {
    const glm::vec3 position = object.Transform().Position();
    EXPECT_NEAR(position.x, world.x, Tolerance) << where;
    EXPECT_NEAR(position.y, world.y, Tolerance) << where;
}

// Maps angles above 180 to negative ones, so 359.99 reads as -0.01 and compares as near 0.
float TurnOf(const platform::SceneObject& object) {
    const float z = object.Transform().EulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST_F(BoltCarrierTest, RackingByHandStripsOneRoundAndCarriesItAlongTheFeedPathIntoTheChamber) {
    Load(BoltRifle(SelfLoading));
    EXPECT_FALSE(carrier->Loaded());

    PressOn(*handle);
    // 1.5 of 2 units is 0.75, beyond the exit at 0.7, so a round has already left the store.
    MoveBy({-1.5f, 0}); // 0.75: past the exit
    EXPECT_NEAR(carrier->Normalized(), 0.75f, Tolerance);
    EXPECT_NEAR(handle->Transform().LocalPosition().x, -1.5f, Tolerance);
    Bullet* round = carrier->CurrentBullet();
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->Object().IsDescendantOf(*rifle));
    ExpectAt(round->Object(), {0.5f, -1}, "waiting on top of the store");
    EXPECT_NEAR(TurnOf(round->Object()), 30, 0.01f);
    EXPECT_EQ(store->CurrentBullets(), 2);
    // Going on to the end must not strip a second round: loading happens once per pull.
    MoveBy({-0.5f, 0}); // held fully back: still the same round
    EXPECT_EQ(carrier->CurrentBullet(), round);
    EXPECT_EQ(store->CurrentBullets(), 2);
    EXPECT_TRUE(carrier->IsInTransition());

    Release();
    // The spring brings the bolt home 0.2 a frame; where the round is at each stop of the bolt.
    struct Stop {
        float normalized;
        glm::vec2 round;
        float turn;
        const char* where;
    };
    // Feeding runs from 0.8 to 0.4, so 0.6 is halfway: y goes from -1 to -0.5 and the turn from 30
    // to 15. Below 0.25 the bolt face, at x = 1 - 2 * normalized, does the pushing: at 0.2 it is
    // at 0.6.
    const std::vector<Stop> stops = {
        {0.8f, {0.5f, -1}, 30, "feeding starts"},
        {0.6f, {0.5f, -0.5f}, 15, "halfway up the feed path"},
        {0.4f, {0.5f, 0}, 0, "at the chamber entrance"},
        {0.2f, {0.6f, 0}, 0, "pushed by the bolt face"},
        {0.0f, {1, 0}, 0, "chambered"},
    };
    std::size_t seen = 0;
    // The stop at 0 is counted only if the carrier still reports a transition in the frame it gets
    // home. The limit of 20 frames ends the loop if the bolt hangs.
    for (int frame = 0; frame < 20 && carrier->IsInTransition(); ++frame) {
        for (const Stop& stop : stops)
            if (std::abs(carrier->Normalized() - stop.normalized) < Tolerance) {
                ExpectAt(round->Object(), stop.round, stop.where);
                EXPECT_NEAR(TurnOf(round->Object()), stop.turn, 0.01f) << stop.where;
                // The lock starts below 0.1, so among these stops it holds only at 0.
                EXPECT_EQ(carrier->LockedBullet(), stop.normalized < 0.1f) << stop.where;
                ++seen;
            }
        Step();
    }
    // A stop that was skipped or met twice would make the count differ.
    EXPECT_EQ(seen, stops.size());
    EXPECT_FALSE(carrier->IsInTransition());
    EXPECT_TRUE(carrier->Loaded());
    EXPECT_EQ(carrier->CurrentBullet(), round);
    ExpectAt(round->Object(), {1, 0}, "chambered at rest");
}

TEST_F(BoltCarrierTest, PullingBackShortOfTheExitLeavesTheChamberAsItWas) {
    Load(BoltRifle(SelfLoading));
    RackByHand();
    Bullet* chambered = carrier->CurrentBullet();
    ASSERT_TRUE(carrier->Loaded());

    PressOn(*handle);
    // 1.38 of 2 units, just short of the exit at 0.7. The bolt face is then at x = -0.38, but the
    // round stops at the outer point, 0.2.
    MoveBy({-1.38f, 0}); // 0.69
    EXPECT_NEAR(carrier->Normalized(), 0.69f, Tolerance);
    // The bolt has the round and draws it back, as far as the outer point.
    ExpectAt(chambered->Object(), {0.2f, 0}, "extracted");
    Release();
    StepSeconds(1);

    EXPECT_TRUE(carrier->Loaded());
    EXPECT_EQ(carrier->CurrentBullet(), chambered);
    ExpectAt(chambered->Object(), {1, 0}, "back in the chamber");
    // Still the 2 left by the first rack, so the short pull fed nothing.
    EXPECT_EQ(store->CurrentBullets(), 2);
    EXPECT_TRUE(Thrown().empty());
}

TEST_F(BoltCarrierTest, RackingALoadedCarrierThrowsTheLiveRoundOutAtAThirdOfTheSpeedAndChambersTheNext) {
    Load(BoltRifle(SelfLoading));
    RackByHand();
    Bullet* live = carrier->CurrentBullet();

    PressOn(*handle);
    // One move crosses the whole travel, so the old round must go out and the next come in within
    // the same pull.
    MoveBy({-2, 0});
    const std::vector<Bullet*> thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    ASSERT_EQ(thrown[0], live);
    // A live round keeps its head and is not marked as fired, which tells it from a spent case.
    EXPECT_FALSE(live->Shooted());
    EXPECT_TRUE(Need(live->BulletHead()).ActiveSelf());
    // Thrown from the outer point towards the port at 6 / 3.
    auto* body = &Need(live->GetComponent<platform::Rigidbody2D>());
    EXPECT_FALSE(body->IsKinematic());
    // The way from (0.2, 0) to (1, 3) is (0.8, 3), with a length of about 3.10. At speed 2 that
    // gives a velocity of about (0.52, 1.93). The spin stays at the full 90; only the speed is cut
    // to a third.
    const glm::vec2 towardsPort = glm::normalize(glm::vec2(1, 3) - glm::vec2(0.2f, 0));
    EXPECT_NEAR(body->Velocity().x, towardsPort.x * 2, Tolerance);
    EXPECT_NEAR(body->Velocity().y, towardsPort.y * 2, Tolerance);
    EXPECT_NEAR(body->AngularVelocity(), 90, Tolerance);
    EXPECT_NE(carrier->CurrentBullet(), nullptr);
    EXPECT_NE(carrier->CurrentBullet(), live);
    EXPECT_EQ(store->CurrentBullets(), 1);

    Release();
    StepSeconds(1);
    EXPECT_TRUE(carrier->Loaded());
}

TEST_F(BoltCarrierTest, AShotMarksTheRoundFiredAndTheCycleThrowsTheCaseOutAsABodyGoneTwoSecondsLater) {
    Load(BoltRifle(SelfLoading));
    RackByHand();
    Bullet* round = carrier->CurrentBullet();

    // Taking the round marks it fired, hides its head and starts the bolt cycle, all before the
    // next frame, so a second call straight away gets null.
    EXPECT_EQ(carrier->TakeBulletToShoot(), round);
    EXPECT_TRUE(round->Shooted());
    EXPECT_FALSE(Need(round->BulletHead()).ActiveSelf());
    EXPECT_EQ(carrier->TakeBulletToShoot(), nullptr); // the bolt is already on its way back
    EXPECT_TRUE(carrier->IsInTransition());

    // Stops in the frame the case comes loose, so its speed and place are read near the start of
    // the flight. The assertion below fails if ten frames pass without one.
    int frames = 0;
    while (Thrown().empty() && frames++ < 10) Step();
    const std::vector<Bullet*> thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    Bullet* spent = thrown[0];
    EXPECT_EQ(spent, round);
    EXPECT_TRUE(spent->Front());
    EXPECT_NEAR(spent->Transform().Position().z, -7, Tolerance);
    for (auto* renderer : spent->Object().GetComponentsInChildren<platform::Renderer>(true))
        EXPECT_TRUE(renderer->Front()) << renderer->Object().Name();
    auto* body = spent->GetComponent<platform::Rigidbody2D>();
    // A spent case leaves at the full 6, not at the third used for a live round.
    EXPECT_NEAR(glm::length(body->Velocity()), 6, 0.05f);
    const glm::vec3 thrownFrom = spent->Transform().Position();
    // The body has no gravity, so after three frames the case must still be rising.
    Step(3);
    EXPECT_GT(spent->Transform().Position().y, thrownFrom.y); // flying up and out of the port
    EXPECT_GT(spent->Transform().Position().x, thrownFrom.x);

    // With the three frames above this makes about 1.8 seconds since the throw, so the case must
    // still exist. The half second further down passes the two-second mark.
    StepSeconds(1.5f);
    ASSERT_EQ(Thrown().size(), 1u);
    EXPECT_TRUE(carrier->Loaded());
    EXPECT_NE(carrier->CurrentBullet(), round);
    // Three rounds, less one for the rack and one for the reload after the shot.
    EXPECT_EQ(store->CurrentBullets(), 1);
    StepSeconds(0.5f);
    EXPECT_TRUE(Thrown().empty());
}

TEST_F(BoltCarrierTest, TheLastShotHoldsTheBoltOpenUntilANewStoreIsRackedIn) {
    // The only round goes into the chamber, so the shot leaves nothing to feed.
    Load(BoltRifle(AkCarrier, 1));
    RackByHand();
    ASSERT_TRUE(carrier->Loaded());
    ASSERT_EQ(store->CurrentBullets(), 0);

    ASSERT_NE(carrier->TakeBulletToShoot(), nullptr);
    StepSeconds(3);
    EXPECT_FALSE(carrier->IsInTransition());
    EXPECT_TRUE(carrier->ReturnHandleLocked());
    // 0.5 is the lock position set in AkCarrier.
    EXPECT_NEAR(carrier->Normalized(), 0.5f, Tolerance);
    EXPECT_FALSE(carrier->Loaded());
    EXPECT_EQ(carrier->CurrentBullet(), nullptr);
    EXPECT_EQ(carrier->TakeBulletToShoot(), nullptr);

    // The finger cannot push a held-open bolt home.
    PressOn(*handle);
    // On a free bolt one unit to the right would cover the remaining half of the travel and close
    // it.
    MoveBy({1, 0});
    EXPECT_NEAR(carrier->Normalized(), 0.5f, Tolerance);
    Release();
    StepSeconds(1);
    EXPECT_NEAR(carrier->Normalized(), 0.5f, Tolerance);

    store->Reload(-1);
    PressOn(*handle);
    MoveBy({-2, 0});
    // Checked before the release, because with the lock still on, the spring could not bring the
    // bolt home.
    EXPECT_FALSE(carrier->ReturnHandleLocked());
    Release();
    StepSeconds(1.5f);
    EXPECT_NEAR(carrier->Normalized(), 0, Tolerance);
    EXPECT_TRUE(carrier->Loaded());
}

// The AK's fire selector: markers for its three poses, set to Lock.
const std::string Selector = R"(
    {"name": "LockPose"}, {"name": "AutoPose", "transform": {"rotation": 30}},
    {"name": "SemiPose", "transform": {"rotation": 60}},
    {"name": "Selector", "transform": {"position": [6, 6]},
     "components": [{"type": "SafetySwitch", "positionPoints": ["@LockPose", "@AutoPose", "@SemiPose"],
                     "_defaultSafetyMode": "Lock", "_touchableGO": "@Selector"}]})";

TEST_F(BoltCarrierTest, TheAkSafetyLeverInLockStopsTheBoltShortOfTheExit) {
    Load(BoltRifle(AkCarrier, 3, R"({"type": "Ak47", "boltCarrier": "@Bolt", "_safetySwitch": "@Selector"})",
                   Selector));
    // The test needs the switch itself, both to confirm that it starts in Lock and to change the
    // mode later.
    auto* safety = &Need(Need(rifle->Find("Selector")).GetComponent<SafetySwitch>());
    ASSERT_EQ(safety->CurrentSafetyMode(), SafetySwitch::SafetyMode::Lock);

    PressOn(*handle);
    MoveBy({-2, 0});
    // The pull asks for the full travel, but Lock stops it at 0.3. That is short of the exit at
    // 0.7, so nothing is fed and the store keeps its 3.
    EXPECT_NEAR(carrier->Normalized(), 0.3f, Tolerance);
    EXPECT_EQ(carrier->CurrentBullet(), nullptr);
    Release();
    StepSeconds(1);
    EXPECT_EQ(store->CurrentBullets(), 3);

    // The same pull with the lever off Lock reaches the end, which shows that the lever alone was
    // the limit.
    safety->SetCurrentSafetyMode(SafetySwitch::SafetyMode::Continues);
    PressOn(*handle);
    MoveBy({-2, 0});
    EXPECT_NEAR(carrier->Normalized(), 1, Tolerance);
    EXPECT_NE(carrier->CurrentBullet(), nullptr);
    Release();
}

TEST_F(BoltCarrierTest, TheGunTiltsWithTheHandleAndEasesBackAfterRelease) {
    Load(BoltRifle(SelfLoading, 3, R"({"type": "Ak47", "boltCarrier": "@Bolt", "pivot": "@Pivot"})"));
    ::Gun* gun = rifle->GetComponent<::Gun>();
    ASSERT_NE(gun, nullptr);

    PressOn(*handle);
    EXPECT_NEAR(gun->GunRoatation(), 2, Tolerance); // the least tilt as soon as the handle is held
    MoveBy({-1, 0});
    // The tilt is 10 times the normalized position but at least 2: half the travel gives 5, not
    // the 6 of an even blend between 2 and 10.
    EXPECT_NEAR(gun->GunRoatation(), 5, Tolerance);
    MoveBy({-1, 0});
    EXPECT_NEAR(gun->GunRoatation(), 10, Tolerance);

    Release();
    // At ReturnHandleSpeed degrees a second: 0.2 a frame.
    float previous = gun->GunRoatation();
    // Part of the return has already happened by the end of Release, so the loop measures from
    // this value and not from 10.
    EXPECT_LT(previous, 10);
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        EXPECT_NEAR(gun->GunRoatation(), previous - 0.2f, Tolerance);
        previous = gun->GunRoatation();
    }
    // Less than 8 degrees remain, which takes under 4 seconds at 2 a second. The tilt must then
    // rest at 0 and not swing past it.
    StepSeconds(5);
    EXPECT_NEAR(gun->GunRoatation(), 0, Tolerance);
}

TEST_F(BoltCarrierTest, TheBoltClicksWhenPulledFullyBackAndSlamsHomeOnlyAfterAReleaseAboveRest) {
    Load(BoltRifle(SelfLoading));
    PressOn(*handle);
    MoveBy({-1.8f, 0}); // 0.9
    EXPECT_EQ(Played("synth:bolt"), 0u);
    // The sound belongs to reaching the very end; 0.9 above was still silent.
    MoveBy({-0.2f, 0});
    EXPECT_EQ(Played("synth:bolt"), 1u);
    Release();
    StepSeconds(1);
    EXPECT_EQ(Played("synth:click"), 1u);

    // Let go at the rest point itself: nothing to slam.
    PressOn(*handle);
    // A pull to 0.03 and back to 0 before letting go, so the spring has nothing to return.
    MoveBy({-0.06f, 0});
    MoveBy({0.06f, 0});
    Release();
    StepSeconds(1);
    EXPECT_EQ(Played("synth:click"), 1u);

    // A shot's own cycle runs without a finger and is silent.
    ASSERT_NE(carrier->TakeBulletToShoot(), nullptr);
    StepSeconds(2);
    EXPECT_TRUE(carrier->Loaded());
    // The counts are those from before the shot, although the bolt went through a cycle and loaded
    // a round.
    EXPECT_EQ(Played("synth:bolt"), 1u);
    EXPECT_EQ(Played("synth:click"), 1u);
}

TEST_F(BoltCarrierTest, FeedGeometryThatCannotFeedFailsWhenTheGunIsLoaded) {
    std::string json = BoltRifle(SelfLoading);
    const std::string feed = "\"loadStartAndEndNormalizedOfHandle\": [0.8, 0.4]";
    // 0.5 - 0.4 leaves a feed range of only 0.1, below the required 0.2. The searched text must
    // match the scene's JSON exactly: if find gives npos, replace throws std::out_of_range.
    json.replace(json.find(feed), feed.size(), "\"loadStartAndEndNormalizedOfHandle\": [0.5, 0.4]");
    try {
        // Build is called directly, since Load would go on to look up parts of a rifle that must
        // not come to exist.
        Build(json);
        FAIL() << "loaded";
    } catch (const platform::ContentError& error) {
        EXPECT_NE(error.Pointer().find("loadStartAndEndNormalizedOfHandle"), std::string::npos) << error.Pointer();
        EXPECT_EQ(error.Problem(), "x must exceed y by at least 0.2");
    }
    // A refused gun must leave no half-built object in the scene.
    EXPECT_EQ(engine->Find("Rifle"), nullptr);
}

} // namespace
