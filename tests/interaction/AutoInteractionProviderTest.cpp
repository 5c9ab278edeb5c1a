// The scripted fingers drive the same detectors a real finger does, with computed gestures.
#include "interaction/AngularAutoInteractionProvider.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/InteractionTestScene.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapAutoInteractionProvider.h"
#include "interaction/TapInteractionDetector.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A slide along the world's x axis, a lever on a pivot turning about the z axis, and a latch; each part's
// detector listens to the finger under test (the scene runs at 45 frames per second).
class AutoFingerTest : public InteractionTest {
protected:
    // The tests turn counts of steps into time with this: 9 steps are 0.2 seconds and 45 steps are
    // one second.
    static constexpr float Frame = 1.f / 45.f;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(Frame);
    }

    // These initialisers need the engine, which works because the base fixture is constructed
    // before the members. The slide and the lever lie two units apart on both axes, so a finger
    // put down on one is not on the other.
    platform::SceneObject& slide = Part("Slide", {0, 0, 0}, {2, 1});
    platform::SceneObject& lever = Part("Lever", {2, 2, 0}, {0.5f, 1});
    platform::SceneObject& latch = Part("Latch", {-2, -2, 0});
};

TEST_F(AutoFingerTest, LinearFingerDragsAlongOrAgainstTheAxisAtItsSpeed) {
    // The detector, the finger and the sum are built anew for each direction, so the second pass
    // starts from zero and must reach -2 by itself.
    for (const bool positive : {true, false}) {
        LinearInteractionDetector detector(TransformDirection::Right, &slide, nullptr, nullptr);
        LinearAutoInteractionProvider finger(detector);
        detector.SetInteractionProvider(&finger);
        detector.SetEnableInteraction(true);
        float travelled = 0;
        const platform::Subscription moves(detector.DetectLinearMove,
                                           [&travelled](glm::vec3 move) { travelled += move.x; });
        finger.Speed = 720; // ten world units a second at 72 pixels a unit
        finger.PositiveDirection = positive;
        GestureLog log(finger);

        finger.Start();
        EXPECT_TRUE(detector.IsInInteraction());
        // No frame has run since Start, so both the interaction and the logged drag start must
        // come from within that call.
        EXPECT_EQ(log.Take(), "DragStart(Slide)");
        // Nine frames of 1/45 second at 10 units a second make 2 units. The finger is a local
        // object here, so the loop calls its Update by hand after the engine has advanced.
        for (int i = 0; i < 9; ++i) {
            engine->Step(Frame);
            finger.Update();
        }
        finger.Stop();
        EXPECT_FALSE(detector.IsInInteraction());
        EXPECT_NEAR(travelled, positive ? 2.f : -2.f, 1e-3f) << "nine frames of a fifth of a second";
        EXPECT_FALSE(finger.Interacting());
    }
}

TEST_F(AutoFingerTest, FingerOnADisabledOrAnotherPartMovesNothing) {
    LinearInteractionDetector detector(TransformDirection::Right, &slide, nullptr, nullptr);
    // This detector is enabled and hears the same finger, but guards the lever. It shows that
    // hearing a drag start is not enough: the object named in it has to be the detector's own.
    LinearInteractionDetector other(TransformDirection::Right, &lever, nullptr, nullptr);
    LinearAutoInteractionProvider finger(detector);
    int moves = 0;
    const platform::Subscription counting(detector.DetectLinearMove, [&moves](glm::vec3) { ++moves; });
    detector.SetInteractionProvider(&finger);
    other.SetInteractionProvider(&finger);
    other.SetEnableInteraction(true);

    finger.Start(); // the slide's detector is disabled
    finger.Update();
    EXPECT_FALSE(detector.IsInInteraction());
    EXPECT_FALSE(other.IsInInteraction()) << "the finger went down on the slide, not on the lever";
    finger.Stop();
    EXPECT_EQ(moves, 0);
}

TEST_F(AutoFingerTest, AngularFingerTurnsThePartAndGivesThePointerBack) {
    AngularInteractionDetector detector(TransformDirection::Forward, &lever, &lever.Transform(), nullptr);
    AngularAutoInteractionProvider finger(detector);
    detector.SetInteractionProvider(&finger);
    detector.SetEnableInteraction(true);
    // Declared outside the loop, so the sum carries over: the first pass brings it to 90 and the
    // second, turning back, to 0.
    float turned = 0;
    const platform::Subscription turns(detector.DetectRotate, [&turned](float angle) { turned += angle; });
    // Degrees per second here, where the linear finger counts pixels. One frame turns the part by
    // 90 / 45 = 2 degrees.
    finger.Speed = 90;

    for (const bool positive : {true, false}) {
        finger.PositiveDirection = positive;
        finger.Start();
        // An angular detector works from a pointer position, so Start also makes the finger the
        // detector's pointer source. Stop must undo this, as checked at the end of the pass.
        EXPECT_EQ(&detector.MousePointerProvider(), &finger);
        // Screen y grows upwards, so subtracting the radius goes below the pivot. The lever at (2,
        // 2) is at pixel (784, 504), and the finger starts Radius pixels under that.
        const glm::vec2 below = ScreenOf(lever.Transform().Position()) - glm::vec2(0, finger.Radius);
        EXPECT_NEAR(glm::distance(finger.MousePosition(), below), 0.f, 1e-3f)
            << "starts just below the pivot";
        for (int i = 0; i < 45; ++i) {
            engine->Step(Frame);
            finger.Update();
        }
        finger.Stop();
        EXPECT_NEAR(turned, positive ? 90.f : 0.f, 0.5f) << "a second at 90 degrees a second, each way";
        EXPECT_EQ(&detector.MousePointerProvider(),
                  &AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    }
}

TEST_F(AutoFingerTest, TapIsOneWholeTouchWithinStart) {
    TapInteractionDetector detector(&latch, nullptr);
    TapAutoInteractionProvider finger(detector);
    detector.SetInteractionProvider(&finger);
    detector.SetEnableInteraction(true);
    int taps = 0;
    const platform::Subscription tapped(detector.DetectTap, [&taps] { ++taps; });
    std::string seen;
    const platform::Subscription started(detector.InteractionStart(),
                                         [&seen](IIntractable*) { seen += "start "; });
    const platform::Subscription ended(detector.InteractionEnd(), [&seen](IIntractable*) { seen += "end"; });
    GestureLog log(finger);

    // Start is the whole gesture here: no Stop, Update or frame follows before the checks, and the
    // interaction is already over afterwards.
    finger.Start();
    EXPECT_EQ(log.Take(), "DragStart(Latch) DragEnd(0,0)");
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(seen, "start end");
    EXPECT_FALSE(detector.IsInInteraction());

    // This finger is built from the object alone, without a detector. The tap subscription belongs
    // to the detector, so it keeps counting after the provider is exchanged.
    TapAutoInteractionProvider onObject(&latch);
    detector.SetInteractionProvider(&onObject);
    onObject.Start();
    EXPECT_EQ(taps, 2);
}

TEST_F(AutoFingerTest, FingerThatGoesWhileDownLetsGoOfItsPart) {
    LinearInteractionDetector linear(TransformDirection::Right, &slide, nullptr, nullptr);
    AngularInteractionDetector angular(TransformDirection::Forward, &lever, &lever.Transform(), nullptr);
    {
        // Held by pointers local to this block, so both fingers are destroyed at its end while
        // still down, and the detectors outlive them.
        auto slider = std::make_unique<LinearAutoInteractionProvider>(linear);
        auto turner = std::make_unique<AngularAutoInteractionProvider>(angular);
        linear.SetInteractionProvider(slider.get());
        angular.SetInteractionProvider(turner.get());
        linear.SetEnableInteraction(true);
        angular.SetEnableInteraction(true);
        slider->Start();
        turner->Start();
        // Without these two checks, the ones after the block would also pass if no interaction had
        // ever begun.
        ASSERT_TRUE(linear.IsInInteraction());
        ASSERT_TRUE(angular.IsInInteraction());
    }
    EXPECT_FALSE(linear.IsInInteraction());
    EXPECT_FALSE(angular.IsInInteraction());
    EXPECT_EQ(&angular.MousePointerProvider(), &AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER);
    // The detector must forget the destroyed finger, or it would keep a dangling pointer to it.
    EXPECT_EQ(linear.InteractionProvider(), nullptr);
}

} // namespace
