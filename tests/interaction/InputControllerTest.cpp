/*
 * Feeds scripted touches and accelerometer readings to the controller and checks the gestures,
 * states and shakes that come out. A table describes gestures frame by frame: the operations of a
 * frame are applied together, one step runs, and the logged events and the state must match
 * exactly. Further tests cover which object a touch takes, the shake filter, and the lifetime of
 * the static instance and its shake event.
 */
#include "interaction/InputController.h"

#include "interaction/InteractionTestScene.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Screen points of the gesture scene: a bolt at the centre, empty space, and an on-screen button in the
// top-right corner.
constexpr glm::vec2 OnBolt{640, 360};
constexpr glm::vec2 OnEmpty{100, 100};
// Lies beyond x = 1100, where the fixture's hit test begins to report UI.
constexpr glm::vec2 OnButton{1200, 700};

struct FingerOp {
    enum Kind { Press, MoveBy, MoveTo, Release, Cancel } kind;
    int finger = 0;
    // A position for Press and MoveTo, but an offset from the finger's last place for MoveBy.
    // Release and Cancel do not use it.
    glm::vec2 at{0.f};
};

// These helpers only build table entries. Inside the fixture's tests, the one-argument Press,
// MoveTo and Release are the fixture's own members, which hide these and drive a finger at once.
FingerOp Press(int finger, glm::vec2 at) { return {FingerOp::Press, finger, at}; }
FingerOp MoveBy(int finger, glm::vec2 by) { return {FingerOp::MoveBy, finger, by}; }
FingerOp MoveTo(int finger, glm::vec2 at) { return {FingerOp::MoveTo, finger, at}; }
FingerOp Release(int finger) { return {FingerOp::Release, finger}; }
FingerOp Cancel(int finger) { return {FingerOp::Cancel, finger}; }

struct GestureFrame {
    std::vector<FingerOp> ops; // fed before the frame
    // The complete expected log in order, separated by spaces. An empty string demands that
    // nothing is raised.
    const char* events;        // raised during it
    // The state once the frame is over, so a frame that ends a drag and starts a zoom expects
    // Zoom.
    InputController::State state;
};

struct GestureCase {
    const char* name;
    std::vector<GestureFrame> frames;
};

using S = InputController::State;

class GestureTest : public InteractionTest, public ::testing::WithParamInterface<GestureCase> {
protected:
    GestureTest() {
        Part("Bolt", {0, 0, 0}, {2, 1});
        // Stands in for on-screen buttons: a touch right of pixel 1100 counts as being over UI. It
        // looks at the current position, so sliding there matters as well as starting there.
        Fingers().SetUiHitTest([](const platform::Touch& touch) { return touch.position.x > 1100; });
    }

    // MoveFinger takes absolute positions, so the last place of the finger is remembered to turn a
    // MoveBy into one. The assignments inside the calls update that record and pass on the new
    // value.
    void Apply(const FingerOp& op) {
        // An unknown finger gets an entry at (0, 0), so a MoveBy only makes sense after a Press of
        // the same finger.
        glm::vec2& at = _positions[op.finger];
        switch (op.kind) {
        case FingerOp::Press: Fingers().PressFinger(op.finger, at = op.at); break;
        case FingerOp::MoveBy: Fingers().MoveFinger(op.finger, at += op.at); break;
        case FingerOp::MoveTo: Fingers().MoveFinger(op.finger, at = op.at); break;
        case FingerOp::Release: Fingers().ReleaseFinger(op.finger); break;
        case FingerOp::Cancel: Fingers().CancelFinger(op.finger); break;
        }
    }

private:
    std::map<int, glm::vec2> _positions;
};

// Drag velocity is the last frame's movement over 0.1 s: 20 pixels give 200, and a still frame
// before the release gives 0. In the pinch case the spread goes 200, 300, 100 pixels. Its changes
// of +100 and -200 are taken over 200, giving 0.5 and -1, so the second is not measured against
// the 300 before it.
TEST_P(GestureTest, RaisesTheGestureEventsInOrder) {
    GestureLog log(*controller);
    const auto& frames = GetParam().frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Applying a frame's operations before the single step makes them simultaneous: two
        // presses here start a zoom with no drag before it.
        for (const FingerOp& op : frames[i].ops) Apply(op);
        Step();
        // Take also empties the log, so a frame is compared only with its own events.
        EXPECT_EQ(log.Take(), frames[i].events) << "frame " << i;
        EXPECT_EQ(controller->CurrentState(), frames[i].state) << "frame " << i;
    }
}

// Frames run 0.1 s, so a move of 10 pixels is a velocity of 100 pixels per second.
INSTANTIATE_TEST_SUITE_P(
    InputController, GestureTest,
    ::testing::Values(
        GestureCase{"DragOnAPartStillInItsLastFrame",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{MoveBy(0, {10, 0})}, "Drag(10,0)", S::Drag},
                     {{}, "", S::Drag},
                     {{Release(0)}, "DragEnd(0,0)", S::None},
                     {{}, "", S::None}}},
        GestureCase{"ReleaseRightAfterAMoveKeepsItsVelocity",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{MoveBy(0, {20, -10})}, "Drag(20,-10)", S::Drag},
                     {{Release(0)}, "DragEnd(200,-100)", S::None}}},
        GestureCase{"CancelledTouchEndsTheDrag",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{MoveBy(0, {0, 5})}, "Drag(0,5)", S::Drag},
                     {{Cancel(0)}, "DragEnd(0,50)", S::None}}},
        GestureCase{"TouchOnEmptySpaceStillDrags",
                    {{{Press(0, OnEmpty)}, "DragStart(none)", S::Drag},
                     {{MoveTo(0, OnBolt)}, "Drag(540,260)", S::Drag},
                     {{Release(0)}, "DragEnd(5400,2600)", S::None}}},
        GestureCase{"TouchThatBeginsOnAButtonDrivesNothing",
                    {{{Press(0, OnButton)}, "", S::None},
                     {{MoveBy(0, {-300, 0})}, "", S::None},
                     {{Release(0)}, "", S::None}}},
        GestureCase{"SlidingOntoAButtonEndsTheDrag",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{MoveBy(0, {10, 0})}, "Drag(10,0)", S::Drag},
                     {{MoveTo(0, OnButton)}, "DragEnd(100,0)", S::None},
                     {{MoveTo(0, OnBolt)}, "", S::None},
                     {{Release(0)}, "", S::None}}},
        GestureCase{"PinchDuringADragEndsTheDragFirst",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{Press(1, OnBolt + glm::vec2(200, 0))}, "DragEnd(0,0) ZoomStart", S::Zoom},
                     {{MoveBy(1, {100, 0})}, "Zoom(0.5)", S::Zoom},
                     {{MoveBy(1, {-200, 0})}, "Zoom(-1)", S::Zoom},
                     {{Release(1)}, "Zoom(0)", S::Zoom},
                     // One finger of the pinch stays down: no new drag.
                     {{MoveBy(0, {30, 0})}, "", S::Zoom},
                     {{Release(0)}, "", S::Zoom},
                     {{}, "ZoomEnd", S::None}}},
        GestureCase{"NewTouchAfterAPinchStartsADrag",
                    {{{Press(0, OnEmpty), Press(1, OnButton - glm::vec2(200, 0))}, "ZoomStart", S::Zoom},
                     {{Release(0), Release(1)}, "Zoom(0)", S::Zoom},
                     {{Press(2, OnBolt)}, "ZoomEnd DragStart(Bolt)", S::Drag}}},
        GestureCase{"FirstTouchOverUiEndsAZoom",
                    {{{Press(0, OnBolt), Press(1, OnEmpty)}, "ZoomStart", S::Zoom},
                     {{MoveTo(0, OnButton)}, "ZoomEnd", S::None},
                     {{MoveTo(0, OnBolt)}, "ZoomStart", S::Zoom}}},
        GestureCase{"ThirdFingerChangesNothing",
                    {{{Press(0, OnBolt)}, "DragStart(Bolt)", S::Drag},
                     {{Press(1, OnBolt - glm::vec2(200, 0))}, "DragEnd(0,0) ZoomStart", S::Zoom},
                     {{Press(2, OnBolt)}, "", S::Zoom},
                     {{MoveBy(0, {50, 0}), MoveBy(2, {50, 0})}, "", S::Zoom},
                     {{Release(2)}, "", S::Zoom},
                     {{}, "Zoom(0.25)", S::Zoom}}}),
    CaseName());

TEST_F(InteractionTest, DragStartNamesTheObjectUnderTheFinger) {
    platform::SceneObject& gun = engine->CreateObject("Gun");
    gun.Transform().SetPosition({3, 1, 0});
    gun.Transform().SetEulerAngles({0, 0, 90});
    // Turned by 90 degrees, the bolt covers x from 2.75 to 3.25 and y from -1 to 3. The point (3,
    // 2.5) is on it and (4.5, 1) is not; if the parent's turn were ignored, the results would be
    // swapped.
    Part("Bolt", {3, 1, 0}, {4, 0.5f}, &gun); // stands upright with its parent
    Part("Trigger", {-4, -2, 0}, {0.5f, 0.5f});

    struct Case {
        glm::vec3 world;
        const char* touched;
    } cases[] = {{{3, 2.5f, 0}, "DragStart(Bolt)"},
                 {{4.5f, 1, 0}, "DragStart(none)"},
                 {{-4.1f, -2.1f, 0}, "DragStart(Trigger)"},
                 {{0, 0, 0}, "DragStart(none)"}};
    GestureLog log(*controller);
    for (const Case& c : cases) {
        Press(ScreenOf(c.world));
        EXPECT_EQ(log.Take(), c.touched) << c.world.x << "," << c.world.y;
        MoveTo(ScreenOf(c.world + glm::vec3(2, 0, 0)));
        Release();
        // Throws away the drag and its end, so the next case sees only its own start.
        log.Take();
    }
}

// A fingertip is 48 pixels across at 720 pixels of height (the camera here shows 72 pixels a unit, so half a
// fingertip is a third of a unit): a touch that misses every part but lands that near one takes the nearest.
TEST_F(InteractionTest, ATouchBesideAThinPartTakesItWithinHalfAFingertip) {
    // Distances count from the edges of the parts, not their centres: the pin ends at x = 0.05 and
    // the lever begins at 0.75. At 0.45 that makes 0.4 * 72 = 28.8 pixels to the pin and 0.3 * 72
    // = 21.6 to the lever. The limit is 24.
    Part("Pin", {0, 0, 0}, {0.1f, 0.1f});
    Part("Lever", {0.8f, 0, 0}, {0.1f, 1});

    struct Case {
        glm::vec3 world;
        const char* touched;
    } cases[] = {{{0.3f, 0, 0}, "DragStart(Pin)"},      // 18 px from the pin
                 {{0.45f, 0, 0}, "DragStart(Lever)"},   // 22 px from the lever, 29 from the pin
                 {{0.4f, 0, 0}, "DragStart(none)"},     // 25 px from both
                 {{0.8f, 0.4f, 0}, "DragStart(Lever)"}, // on it
                 {{0.8f, 0.8f, 0}, "DragStart(Lever)"}, // 22 px beyond its end
                 {{0, -0.45f, 0}, "DragStart(none)"}};  // 29 px below the pin
    GestureLog log(*controller);
    for (const Case& c : cases) {
        Press(ScreenOf(c.world));
        EXPECT_EQ(log.Take(), c.touched) << c.world.x << "," << c.world.y;
        // The finger has to lift between cases, as only a new touch picks an object.
        Release();
        log.Take();
    }
}

TEST_F(InteractionTest, ShakeNeedsAJoltOfOneGAgainstTheFilteredReading) {
    int shakes = 0;
    // The event is static and reached without an instance, so the subscription needs no
    // controller.
    platform::Subscription counting(InputController::ShakeDetected(), [&] { ++shakes; });

    // Lying on a table.
    Step(100);
    EXPECT_EQ(shakes, 0);

    // Flipped over and held: the jolt of 2 g fades by 1/60 a frame, so it counts for 41 frames.
    Fingers().SetAcceleration({0, 0, 1});
    Step();
    EXPECT_EQ(shakes, 1);
    Step(100);
    // After n frames the reading is 2 * (59/60)^n away from the filtered value. That is 1.004 at
    // frame 41 and 0.987 at frame 42, so counting stops after 41.
    EXPECT_EQ(shakes, 41);

    // Once the filter has settled, half a g stays below the threshold.
    Step(2000);
    // The 2000 frames before this let the filter reach the flipped reading, so only the new half g
    // along y remains as a difference.
    Fingers().SetAcceleration({0, 0.5f, 1});
    Step(100);
    EXPECT_EQ(shakes, 41);

    // Shaken back and forth: every frame counts, there is no debounce.
    shakes = 0;
    for (int i = 0; i < 10; ++i) {
        // The filter follows just a sixtieth of a swing, so its x stays near 0 and these readings
        // are about 2 g away from it, well over the threshold.
        Fingers().SetAcceleration({i % 2 ? 2.f : -2.f, 0, 1});
        Step();
    }
    EXPECT_EQ(shakes, 10);
}

TEST_F(InteractionTest, InstanceIsTheControllerCreatedLastAndEndsWithTheEngine) {
    EXPECT_EQ(InputController::Instance(), controller);
    // The scene's content brings its own controller.
    const nlohmann::json scene = {{"name", "Input 2"}, {"components", {{{"type", "InputController"}}}}};
    // Creates the controller by its type name from scene data, the way loaded content does,
    // instead of adding the component in code.
    auto& second = *engine
                        ->Instantiate(platform::ObjectTemplate{std::make_shared<const nlohmann::json>(scene),
                                                               "scene.json", ""})
                        .GetComponent<InputController>();
    EXPECT_EQ(InputController::Instance(), &second);
    Step();

    Part("Bolt", {0, 0, 0});
    Press(OnBolt);
    EXPECT_EQ(InputController::GetCurrentState(), InputController::State::Drag);
    second.Object().Destroy();
    Step();
    // The first controller still exists, but the instance does not fall back to it. Without an
    // instance the static state reads None, even though the finger was never lifted.
    EXPECT_EQ(InputController::Instance(), nullptr);
    EXPECT_EQ(InputController::GetCurrentState(), InputController::State::None);

    // Held across the restart on purpose: the event is then empty because the restart cleared it,
    // not because the subscription ended.
    platform::Subscription left(InputController::ShakeDetected(), [] {});
    Restart();
    EXPECT_EQ(InputController::Instance(), nullptr);
    EXPECT_TRUE(InputController::ShakeDetected().Empty());
}

} // namespace
