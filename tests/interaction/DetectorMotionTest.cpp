/*
 * Drives linear, angular and tap detectors over one part of a gun and compares the moves, angles
 * and taps they raise with values worked out by hand. The finger comes either from the controller,
 * through Press, MoveTo and Release, or from a HandFinger whose events a test raises itself, which
 * lets the pointer position be set apart from the gesture. The motion tests enable the detector
 * and subscribe before the touch begins, then check what was collected. Two tables cover poses of
 * the gun, and single tests cover axes that change during a drag, the choice and lifetime of
 * pointer sources, and taps.
 */
#include "interaction/AngularInteractionDetector.h"
#include "interaction/InteractionTestScene.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/Component.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Slack for float rounding, in world units for moves and in degrees for angles.
constexpr float Tolerance = 1e-3f;

// A gun with one part at its origin; the gun's pose changes per case.
class MotionTest : public InteractionTest {
protected:
    MotionTest() : gun(engine->CreateObject("Gun")), part(Part("Part", {0, 0, 0}, {3, 3}, &gun)) {}

    // Turns and scales the gun without shifting it, so the part's centre stays at pixel (640,
    // 360), where the linear test presses and around which the angular test circles.
    void PoseGun(glm::vec3 euler, float scale) {
        gun.Transform().SetEulerAngles(euler);
        gun.Transform().SetLocalScale(glm::vec3(scale));
    }

    // Must stay declared before part: members are initialised in declaration order, and the part
    // is created with the gun as its parent.
    platform::SceneObject& gun;
    platform::SceneObject& part;
};

// The axis is given in the part's own frame and turns with the gun, while the displacement is what
// the detector should report in world space.
struct LinearCase {
    const char* name;
    glm::vec3 gunEuler;
    float gunScale;
    TransformDirection axis;
    glm::vec2 finger; // pixels, 72 to the world unit
    glm::vec3 displacement;
};

class LinearMotion : public MotionTest, public ::testing::WithParamInterface<LinearCase> {};

// The finger's pixels are divided by 72 to get world units, and the reported move is the axis
// times the dot product of that movement with the axis.
TEST_P(LinearMotion, ProjectsTheFingersWorldMovementOntoTheAxis) {
    const LinearCase& c = GetParam();
    PoseGun(c.gunEuler, c.gunScale);
    LinearInteractionDetector detector(c.axis, &part, nullptr, controller);
    detector.SetEnableInteraction(true);
    std::vector<glm::vec3> moves;
    platform::Subscription listening(detector.DetectLinearMove,
                                     [&](glm::vec3 move) { moves.push_back(move); });

    Press({640, 360});
    MoveTo(glm::vec2(640, 360) + c.finger);
    Release();
    // One MoveTo gives exactly one move, and press and release add none. A finger moving straight
    // across the axis still raises the event, with a zero vector. The assertion also guards the
    // indexing below.
    ASSERT_EQ(moves.size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moves[0][i], c.displacement[i], Tolerance) << "axis component " << i;
}

// For GunTiltedHalfway, Left becomes (-0.707, -0.707). The finger's (1, 0) gives a dot product of
// -0.707, and times the axis that is (0.5, 0.5). For GunScaledTwice the axis is (0, 2), so the dot
// product is 2 and the move 2 * 2 = 4.
INSTANTIATE_TEST_SUITE_P(
    LinearInteractionDetector, LinearMotion,
    ::testing::Values(
        LinearCase{"AlongTheAxis", {0, 0, 0}, 1, TransformDirection::Right, {72, 0}, {1, 0, 0}},
        LinearCase{"AcrossTheAxis", {0, 0, 0}, 1, TransformDirection::Right, {0, 72}, {0, 0, 0}},
        LinearCase{"Diagonal", {0, 0, 0}, 1, TransformDirection::Right, {72, 72}, {1, 0, 0}},
        LinearCase{"AgainstTheAxis", {0, 0, 0}, 1, TransformDirection::Up, {36, -72}, {0, -1, 0}},
        LinearCase{"GunStandingUp", {0, 0, 90}, 1, TransformDirection::Right, {0, 72}, {0, 1, 0}},
        LinearCase{"GunStandingUpAcross", {0, 0, 90}, 1, TransformDirection::Right, {72, 0}, {0, 0, 0}},
        LinearCase{"GunTiltedHalfway", {0, 0, 45}, 1, TransformDirection::Left, {72, 0}, {0.5f, 0.5f, 0}},
        // The axis carries the scale: twice as long, counted twice.
        LinearCase{"GunScaledTwice", {0, 0, 90}, 2, TransformDirection::Right, {0, 72}, {0, 4, 0}},
        LinearCase{"AxisIntoTheScreen", {0, 0, 0}, 1, TransformDirection::Forward, {72, 72}, {0, 0, 0}}),
    CaseName());

TEST_F(MotionTest, LinearDetectorFollowsItsAxisWhileTheGunTiltsAndIgnoresSubPixelMoves) {
    LinearInteractionDetector detector(TransformDirection::Right, &part, nullptr, controller);
    detector.SetEnableInteraction(true);
    std::vector<glm::vec3> moves;
    platform::Subscription listening(detector.DetectLinearMove,
                                     [&](glm::vec3 move) { moves.push_back(move); });

    Press({640, 360});
    // Moves the finger by a thousandth of a pixel on both axes, which must raise no event at all,
    // not even one with a tiny vector.
    MoveTo({640.001f, 360.001f});
    EXPECT_TRUE(moves.empty()) << "a fraction of a pixel is no move";
    MoveTo({712, 360});
    // Turns the gun between two moves of one drag. Right now points up the screen, so the next 72
    // pixels upwards count as one unit along y. A detector that kept the axis from the drag start
    // would report nothing there.
    gun.Transform().SetEulerAngles({0, 0, 90});
    MoveTo({712, 432});
    Release();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[0].x, 1, Tolerance);
    EXPECT_NEAR(moves[1].y, 1, Tolerance);
    EXPECT_NEAR(moves[1].x, 0, Tolerance);
}

TEST_F(MotionTest, LinearDetectorTakesADirectionProvider) {
    glm::vec3 axis{0, 1, 0};
    // The lambda captures axis by reference, so changing the variable during the drag changes what
    // the detector is given at its next move.
    LinearInteractionDetector detector([&] { return axis; }, &part, nullptr, controller);
    detector.SetEnableInteraction(true);
    glm::vec3 total{0.f};
    platform::Subscription listening(detector.DetectLinearMove, [&](glm::vec3 move) { total += move; });
    Press({640, 360});
    MoveTo({712, 432});
    axis = {-1, 0, 0};
    // The first move of (1, 1) units on the axis (0, 1, 0) gave (0, 1, 0). This one is (1, 0) on
    // (-1, 0, 0): the dot product is -1, and times the axis that is (1, 0, 0) again. Reversing an
    // axis does not reverse the world movement.
    MoveTo({784, 432});
    Release();
    EXPECT_NEAR(total.x, 1, Tolerance);
    EXPECT_NEAR(total.y, 1, Tolerance);
}

// The finger runs around the part's centre on a circle of one world unit, starting to its right.
glm::vec2 OnCircle(float degrees) {
    // Screen y grows upwards, so growing angles run counter-clockwise: 0 is pixel (712, 360) and
    // 90 is (640, 432).
    const float radians = glm::radians(degrees);
    return glm::vec2(640, 360) + 72.f * glm::vec2(std::cos(radians), std::sin(radians));
}

// A negative step sends the finger clockwise. The step has to divide 360 evenly, because the test
// derives the number of moves from it.
struct AngularCase {
    const char* name;
    glm::vec3 gunEuler;
    float gunScale;
    TransformDirection axis;
    float step;     // degrees the finger goes round per frame
    float perStep;  // expected angle per move, 0 when the steps vary
    float fullTurn; // expected sum over the whole circle
};

class AngularMotion : public MotionTest, public ::testing::WithParamInterface<AngularCase> {};

TEST_P(AngularMotion, CirclingThePivotKeepsAddingAnglesOfOneSign) {
    const AngularCase& c = GetParam();
    PoseGun(c.gunEuler, c.gunScale);
    AngularInteractionDetector detector(c.axis, &part, &part.Transform(), controller);
    detector.SetEnableInteraction(true);
    std::vector<float> angles;
    platform::Subscription listening(detector.DetectRotate, [&](float angle) { angles.push_back(angle); });

    Press(OnCircle(0));
    // Starts one step in, as the press already stands at 0. The small slack keeps the closing step
    // at 360 if adding the steps up rounds slightly past it.
    for (float at = c.step; std::abs(at) <= 360.f + 1e-3f; at += c.step) MoveTo(OnCircle(at));
    Release();

    // One angle per move: 360 / 45 = 8, or 360 / 30 = 12 for the clockwise case.
    ASSERT_EQ(angles.size(), static_cast<std::size_t>(360.f / std::abs(c.step)));
    float sum = 0;
    for (float angle : angles) {
        // The product is positive only when both signs agree, so a step of zero fails too.
        EXPECT_GT(angle * c.fullTurn, 0) << "every step turns the same way";
        if (c.perStep != 0) {
            EXPECT_NEAR(angle, c.perStep, Tolerance);
        }
        sum += angle;
    }
    EXPECT_NEAR(sum, c.fullTurn, 0.01f);
    if (c.perStep == 0) {
        // Measured in the plane across the slanted axis, equal steps on the screen are not equal angles.
        const auto [least, most] = std::minmax_element(angles.begin(), angles.end());
        // At a tilt of 60 degrees, one 45 degree step on the screen measures about 26.6 degrees
        // and the next about 63.4. Such a pair still makes 90, which is why the sum stays 360.
        EXPECT_GT(*most - *least, 1.f);
    }
}

// Reversing the axis, or turning the gun by 180 degrees about y, flips the sign of the angles.
// Scale must not matter here, unlike in the linear table: the gun scaled twice still gives 45 a
// step.
INSTANTIATE_TEST_SUITE_P(
    AngularInteractionDetector, AngularMotion,
    ::testing::Values(
        // Counter-clockwise on the screen turns positively about the axis into the screen.
        AngularCase{"AboutForward", {0, 0, 0}, 1, TransformDirection::Forward, 45, 45, 360},
        AngularCase{"Clockwise", {0, 0, 0}, 1, TransformDirection::Forward, -30, -30, -360},
        AngularCase{"AboutBackward", {0, 0, 0}, 1, TransformDirection::Backward, 45, -45, -360},
        AngularCase{"GunTurnedAround", {0, 180, 0}, 1, TransformDirection::Forward, 45, -45, -360},
        AngularCase{"GunScaledTwice", {0, 0, 30}, 2, TransformDirection::Forward, 45, 45, 360},
        // Seen at a slant, the circle's steps differ but still add up to one turn.
        AngularCase{"GunTiltedTowardsTheViewer", {60, 0, 0}, 1, TransformDirection::Forward, 45, 0, 360}),
    CaseName());

// A pointer that a test places by hand; it counts how often it is read.
struct HandPointer : IMousePointerProvider {
    glm::vec2 position{0.f};
    // Mutable because the interface's MousePosition is const, yet a read has to be counted.
    mutable int reads = 0;
    glm::vec2 MousePosition() const override {
        ++reads;
        return position;
    }
};

// Each kind of detector reads the pointer source set on it, not another kind's.
TEST_F(MotionTest, LinearDetectorReadsItsOwnPointerProvider) {
    HandFinger finger;
    HandPointer pointer;
    LinearInteractionDetector detector(TransformDirection::Right, &part, nullptr, &finger);
    detector.SetEnableInteraction(true);
    EXPECT_EQ(&detector.MousePointerProvider(), &LinearInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    detector.SetMousePointerProvider(&pointer);
    EXPECT_EQ(&detector.MousePointerProvider(), &pointer);
    glm::vec3 total{0.f};
    platform::Subscription listening(detector.DetectLinearMove, [&](glm::vec3 move) { total += move; });

    finger.dragStart.Raise(&part);
    pointer.position = ScreenOf({1, 0, 0});
    finger.drag.Raise({72, 0});
    finger.dragEnd.Raise({0, 0});
    // One read serves the whole gesture, so neither the start nor the end may ask the pointer. The
    // finger's previous place then has to follow from the drag itself: 712 - 72 = 640, one unit to
    // the left.
    EXPECT_EQ(pointer.reads, 1);
    EXPECT_NEAR(total.x, 1, Tolerance);

    // An angular detector keeps the real pointer meanwhile.
    AngularInteractionDetector angular(TransformDirection::Forward, &part, &part.Transform(), &finger);
    EXPECT_EQ(&angular.MousePointerProvider(), &AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    // Setting null chooses the default source, so MousePointerProvider can return a reference at
    // any time.
    detector.SetMousePointerProvider(nullptr);
    EXPECT_EQ(&detector.MousePointerProvider(), &LinearInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
}

// A scripted pointer is a component; once it is gone the detectors read the real pointer again.
class ScriptedPointer : public platform::Component, public IMousePointerProvider {
public:
    glm::vec2 MousePosition() const override { return {10, 20}; }
};

TEST_F(MotionTest, APointerProviderThatGoesLeavesTheRealPointer) {
    auto& pointer = engine->CreateObject("Scripted finger").AddComponent<ScriptedPointer>();
    LinearInteractionDetector linear(TransformDirection::Right, &part, nullptr, controller);
    // The angular detector gets the pointer through its constructor and the linear one through the
    // setter, so both ways are covered. Neither detector is enabled: falling back must not depend
    // on a running interaction.
    AngularInteractionDetector angular(TransformDirection::Forward, &part, &part.Transform(), controller,
                                       &pointer);
    linear.SetMousePointerProvider(&pointer);
    EXPECT_EQ(&linear.MousePointerProvider(), &pointer);
    EXPECT_EQ(&angular.MousePointerProvider(), &pointer);
    pointer.Object().Destroy();
    // The references are checked only after a frame has followed Destroy.
    Step();
    EXPECT_EQ(&linear.MousePointerProvider(), &LinearInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    EXPECT_EQ(&angular.MousePointerProvider(), &AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
}

TEST_F(MotionTest, AngularDetectorReadsItsPointerProvider) {
    HandFinger finger;
    HandPointer pointer;
    AngularInteractionDetector detector(TransformDirection::Forward, &part, &part.Transform(), &finger,
                                        &pointer);
    detector.SetEnableInteraction(true);
    std::vector<float> angles;
    platform::Subscription listening(detector.DetectRotate, [&](float angle) { angles.push_back(angle); });

    finger.dragStart.Raise(&part);
    pointer.position = ScreenOf({0, 1, 0});
    finger.drag.Raise({-72, 72}); // from the right of the pivot to above it
    EXPECT_EQ(&detector.MousePointerProvider(), &pointer);

    // Changes the source in the middle of a drag, so the next move must already be read from the
    // real pointer.
    detector.SetMousePointerProvider(nullptr);
    EXPECT_EQ(&detector.MousePointerProvider(), &AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    // Puts the real pointer to the left of the pivot and runs a frame so that it takes effect. The
    // detector listens to the hand-driven finger, not to the controller, so this press by itself
    // adds no angle.
    Fingers().PressFinger(0, ScreenOf({-1, 0, 0}));
    Step();
    finger.drag.Raise({-72, -72}); // the real pointer: from above the pivot to its left
    finger.dragEnd.Raise({0, 0});
    Fingers().ReleaseFinger(0);
    Step();

    // Right to above and above to left are two quarter turns counter-clockwise, hence 90 twice.
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_NEAR(angles[0], 90, Tolerance);
    EXPECT_NEAR(angles[1], 90, Tolerance);
    EXPECT_NEAR(glm::length(detector.DetectDirection() - glm::vec3(0, 0, 1)), 0, Tolerance);
}

TEST_F(MotionTest, TapIsRaisedOncePerTouchThatBeginsOnTheObject) {
    TapInteractionDetector tap(&part, controller);
    tap.SetEnableInteraction(true);
    int taps = 0, ends = 0;
    platform::Subscription tapped(tap.DetectTap, [&] { ++taps; });
    platform::Subscription ended(tap.InteractionEnd(), [&](IIntractable* which) {
        // The event hands over the detector itself, so one listener can tell several detectors
        // apart.
        EXPECT_EQ(which, &tap);
        ++ends;
    });

    Press({640, 360});
    // The tap is raised on the press, before the finger lifts.
    EXPECT_EQ(taps, 1);
    MoveTo({100, 100}); // slides off the part
    MoveTo({640, 360}); // and back
    EXPECT_EQ(taps, 1);
    // Leaving the part does not end the interaction; only the release does, and coming back is no
    // second tap.
    EXPECT_TRUE(tap.IsInInteraction());
    Release();
    EXPECT_EQ(ends, 1);

    // The part spans 216 pixels around the centre, from 532 to 748 across, so this touch begins
    // well outside it and sliding on later must not count.
    Press({100, 100}); // begins elsewhere
    MoveTo({640, 360});
    Release();
    EXPECT_EQ(taps, 1);

    Press({650, 370});
    Release();
    EXPECT_EQ(taps, 2);
    // Two and not three: the touch that began elsewhere raised no end either.
    EXPECT_EQ(ends, 2);
}

} // namespace
