/*
 * Works a magazine holder built from a JSON scene by pressing, dragging and releasing its handle,
 * and checks the handle's pose, the events, the sounds and the state left behind. A handle
 * released up to the leave point slides home and raises MagazineReturned. Released beyond it, the
 * handle runs to the far end, the magazine flies off, and MagazineLeaved follows; Reload then
 * brings the magazine back full and seats it. The fixture counts these events and lets a frame
 * pass before it switches interaction on, so each test starts with a seated magazine.
 */
#include "gun/GunTestScene.h"
#include "gun/Magazine.h"
#include "gun/MagazineHolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr float Tolerance = 1e-3f;
using State = MagazineHolder::State;

// A magazine well at the origin. The track runs from the seat (0, 0) down to the leave point (0, -1)
// and on to the far end (1, -2), where the handle is turned by 20 degrees; a dropped magazine flies to
// (3, -6). The handle runs out at 5 units a second and home at 5. "magazine" sounds when the magazine
// is taken, "click" when a new one seats.
const char* const Well = R"({"name": "Gun", "children": [
  {"name": "Well",
   "components": [{"type": "MagazineHolder", "touchableGO": "@Well/Handle/Touch", "magazineHandle": "@Well/Handle",
     "magHandleOriginalPoint": "@Well/Seat", "magHandleLeavePoint": "@Well/Leave",
     "magHandleMaximumPoint": "@Well/Out", "magDestroyPoint": "@Well/Away",
     "magazines": ["@Well/Handle/Mag30"], "magHolderLeaveSpeed": 5, "magHolderEngageSpeed": 5,
     "_magOutSound": "@Well/OutSound", "_magInSound": "@Well/InSound"}],
   "children": [
     {"name": "Seat"},
     {"name": "Leave", "transform": {"position": [0, -1]}},
     {"name": "Out", "transform": {"position": [1, -2], "rotation": 20}},
     {"name": "Away", "transform": {"position": [3, -6]}},
     {"name": "Handle", "children": [
       {"name": "Touch", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
       {"name": "Mag30", "components": [{"type": "Magazine", "_maxBullets": 30, "dummyBullet": "@Well/Handle/Mag30/Top"}],
        "children": [{"name": "Top"}]}]},
     {"name": "OutSound", "components": [{"type": "AudioSource", "clip": "synth:magazine"}]},
     {"name": "InSound", "components": [{"type": "AudioSource", "clip": "synth:click"}]}]}]})";

class MagazineHolderTest : public GunTest {
protected:
    MagazineHolderTest() {
        gun = &Build(Well);
        holder = gun->Find("Well")->GetComponent<MagazineHolder>();
        handle = gun->Find("Well/Handle");
        touch = gun->Find("Well/Handle/Touch");
        magazine = gun->Find("Well/Handle/Mag30")->GetComponent<Magazine>();
        holder->SetInteractionProvider(controller);
        holder->MagazineLeaved.Subscribe([this] { ++leaved; });
        holder->MagazineReturned.Subscribe([this] { ++returned; });
        // Each report is kept in order, so comparing the whole list also catches a state that is
        // reported twice.
        holder->TransitionStateChanged().Subscribe([this](IIntractableGunPart*, bool moving) { transitions.push_back(moving); });
        Step(); // the track and the detector are made before the first frame
        holder->SetEnableInteraction(true);
    }

    void ExpectHandleAt(glm::vec2 world, float turn, const char* where) {
        const glm::vec3 position = handle->Transform().Position();
        EXPECT_NEAR(position.x, world.x, Tolerance) << where;
        EXPECT_NEAR(position.y, world.y, Tolerance) << where;
        float z = handle->Transform().EulerAngles().z;
        // A turn slightly below zero can be read back as an angle near 360; 358 becomes -2 here
        // and can be compared with the small turns the tests expect.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, turn, 0.01f) << where;
    }

    // These point into the built scene and own nothing; the constructor fills them in before a
    // test body runs.
    platform::SceneObject* gun = nullptr;
    MagazineHolder* holder = nullptr;
    platform::SceneObject* handle = nullptr;
    platform::SceneObject* touch = nullptr;
    Magazine* magazine = nullptr;
    int leaved = 0;
    int returned = 0;
    std::vector<bool> transitions;
};

TEST_F(MagazineHolderTest, AMagazineLetGoShortOfTheLeavePointSlidesBackIn) {
    PressOn(*touch);
    EXPECT_EQ(holder->CurrentState(), State::Interaction);
    EXPECT_TRUE(holder->IsInTransition());
    // The sound belongs to taking hold of the magazine, so it has played before the handle moves
    // at all.
    EXPECT_EQ(Played("synth:magazine"), 1u);
    MoveBy({0, -0.5f});
    ExpectHandleAt({0, -0.5f}, 0, "dragged halfway to the leave point");
    EXPECT_FALSE(holder->AbleToDropMagazine());

    Release();
    EXPECT_TRUE(holder->Reloading());
    EXPECT_FALSE(holder->EnableInteraction());
    holder->ReturnTheMagazine(); // already sliding back: nothing more
    // Sliding home over 0.5 units at 5 units a second takes 0.1 s, so the wait leaves plenty of
    // room.
    StepSeconds(0.5f);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(leaved, 0);
    EXPECT_EQ(holder->CurrentState(), State::None);
    EXPECT_FALSE(holder->Reloading());
    EXPECT_TRUE(holder->EnableInteraction());
    EXPECT_EQ(transitions, (std::vector<bool>{true, false}));
    ExpectHandleAt({0, 0}, 0, "seated");
    EXPECT_EQ(magazine->CurrentBullets(), 30);
}

TEST_F(MagazineHolderTest, TheHandleIsPinnedToTheFarEndAndToTheSeatWhenDraggedBeyondThem) {
    PressOn(*touch);
    MoveBy({0, -0.5f});
    // The finger has now moved (5, -5.5) in all, far past the end of the track at (1, -2). The
    // next move brings the total to (0, 4.5), above the seat.
    MoveBy({5, -5});
    ExpectHandleAt({1, -2}, 20, "pinned to the far end");
    MoveBy({-5, 10});
    ExpectHandleAt({0, 0}, 0, "pinned to the seat");
    Release();
    StepSeconds(0.3f);
    // The handle was already at the seat when released, yet the return is still reported, and only
    // once.
    EXPECT_EQ(returned, 1);
}

TEST_F(MagazineHolderTest, LetGoExactlyAtTheLeavePointTheMagazineReturns) {
    handle->Transform().SetPosition({0, -1, 0});
    // The track is 1 long down to the leave point and sqrt(2) from there to (1, -2), so the leave
    // point lies at 1 / 2.414, about 0.414. Being exactly there is not enough to drop the
    // magazine; the handle must be beyond it.
    EXPECT_NEAR(holder->LeavePointNormalized(), 1 / (1 + std::sqrt(2.f)), 1e-5f);
    EXPECT_FALSE(holder->AbleToDropMagazine());
    PressOn(*touch);
    Release();
    StepSeconds(1);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(leaved, 0);
    ExpectHandleAt({0, 0}, 0, "seated");
}

TEST_F(MagazineHolderTest, PulledPastTheLeavePointTheMagazineDropsAndTheReloadSeatsAFullOne) {
    platform::SceneObject* top = gun->Find("Well/Handle/Mag30/Top");
    // Emptying the magazine hides its top round, so the refill by Reload can be seen in both the
    // count and the dummy.
    for (int i = 0; i < 30; ++i) magazine->TakeBullet();
    ASSERT_FALSE(top->ActiveSelf());

    PressOn(*touch);
    MoveBy({0, -1.2f}); // onto the bent stretch
    // The finger is 0.2 below the leave point. Projected onto the diagonal stretch this gives
    // (0.1, -0.1) from that point, a tenth of the way to the far end, and so a tenth of the 20
    // degrees.
    ExpectHandleAt({0.1f, -1.1f}, 2, "just past the leave point");
    EXPECT_TRUE(holder->AbleToDropMagazine());
    Release();
    EXPECT_EQ(holder->CurrentState(), State::AutoMoving);
    EXPECT_FALSE(holder->EnableInteraction());
    // About 1.27 units remain to the far end, 0.25 s at 5 units a second. The handle has arrived
    // by now, but the magazine is still on its way and MagazineLeaved has not been raised.
    StepSeconds(0.3f);
    ExpectHandleAt({1, -2}, 20, "run out to the far end");
    EXPECT_EQ(leaved, 0);
    holder->SetEnableInteraction(true); // the gun switching interaction on cannot catch the falling magazine
    StepSeconds(0.8f);
    EXPECT_EQ(leaved, 1);
    EXPECT_EQ(holder->CurrentState(), State::Leaved);
    EXPECT_TRUE(holder->IsInTransition());
    EXPECT_FALSE(holder->EnableInteraction());
    EXPECT_EQ(magazine->Object().Parent(), nullptr);
    EXPECT_NEAR(magazine->Transform().Position().x, 3, Tolerance);
    EXPECT_NEAR(magazine->Transform().Position().y, -6, Tolerance);

    int completed = 0;
    int completedAtOnce = 0;
    holder->Reload([&] { ++completed; });
    EXPECT_TRUE(holder->Reloading());
    // The rounds are filled in as soon as Reload is called, while the magazine is still away; the
    // callback waits until it is seated.
    EXPECT_EQ(magazine->CurrentBullets(), 30);
    EXPECT_TRUE(top->ActiveSelf());
    holder->Reload([&] { ++completedAtOnce; }); // a reload is running: done at once
    EXPECT_EQ(completedAtOnce, 1);
    EXPECT_EQ(Played("synth:click"), 0u);

    StepSeconds(0.5f); // the magazine flies back to the handle
    EXPECT_EQ(magazine->Object().Parent(), handle);
    EXPECT_EQ(Played("synth:click"), 0u);
    // The magazine hangs on the handle again, but the state changes only when the handle has
    // carried it home.
    EXPECT_EQ(holder->CurrentState(), State::Leaved);

    StepSeconds(1.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(holder->CurrentState(), State::None);
    EXPECT_FALSE(holder->IsInTransition());
    EXPECT_FALSE(holder->Reloading());
    EXPECT_TRUE(holder->EnableInteraction());
    EXPECT_EQ(Played("synth:click"), 1u);
    ExpectHandleAt({0, 0}, 0, "seated again");
    EXPECT_NEAR(magazine->Transform().Position().x, 0, Tolerance);
    EXPECT_NEAR(magazine->Transform().Position().y, 0, Tolerance);
    EXPECT_EQ(holder->BulletProvider(), magazine);
    // One transition spans the whole way from the press to the seating. Dropping the magazine does
    // not end it, so there is no extra false in between.
    EXPECT_EQ(transitions, (std::vector<bool>{true, false}));
}

} // namespace
