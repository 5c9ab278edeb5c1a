/*
 * Drives one linear drag detector with a simulated finger, or with a hand-raised provider, and
 * checks when it listens, what it reports and how it lets go. The fixture subscribes to the
 * detector's events and appends a word for each to a text, which a test compares and empties at
 * every check. Subscriber counts on the provider's events show whether the detector is really
 * unsubscribed or merely silent. Most tests therefore run in steps: enable, press, move, release,
 * then compare both text and counts.
 */
#include "interaction/InteractionDetector.h"

#include "interaction/InteractionTestScene.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One bolt at the centre of the screen with a linear detector along its right axis; the log records the
// detector's interaction events and the displacements it reports.
class DetectorTest : public InteractionTest {
protected:
    // The box is 2 by 1 units, or 144 by 72 pixels, so a press at the screen's centre (640, 360)
    // lands on it. The base constructor has already made the controller, and bolt is bound before
    // the body passes its address to the detector.
    DetectorTest() : bolt(Part("Bolt", {0, 0, 0}, {2, 1})) { detector = Detector(*controller); }

    std::unique_ptr<LinearInteractionDetector> Detector(IInteractionProvider& provider) {
        // The detector is handed back disabled; a test has to enable it before it hears any drag.
        auto made =
            std::make_unique<LinearInteractionDetector>(TransformDirection::Right, &bolt, nullptr, &provider);
        _logged.emplace_back(made->InteractionStart(), [this](IIntractable*) { Write("start"); });
        _logged.emplace_back(made->InteractionEnd(), [this](IIntractable*) { Write("end"); });
        // The axis is world x, so a slide from 640 to 712 pixels is 72 / 72 = 1 unit and is logged
        // as "move 1".
        _logged.emplace_back(made->DetectLinearMove,
                             [this](glm::vec3 move) { Write("move " + GestureLog::Number(move.x)); });
        return made;
    }

    // One drag of the finger from the bolt: down, 72 pixels (one world unit) to the right, up.
    void DragTheBolt() {
        Press({640, 360});
        MoveTo({712, 360});
        Release();
    }

    // Emptying the text here means each check sees only what happened since the one before.
    std::string Take() { return std::exchange(_text, {}); }

    platform::SceneObject& bolt;
    std::unique_ptr<LinearInteractionDetector> detector;

private:
    void Write(const std::string& entry) { _text += (_text.empty() ? "" : " ") + entry; }
    // Members are destroyed from the bottom up, so these subscriptions go before the detector they
    // listen to.
    std::vector<platform::Subscription> _logged;
    std::string _text;
};

TEST_F(DetectorTest, ListensOnlyWhileEnabledAndOnlyToDragsOnItsObject) {
    DragTheBolt();
    EXPECT_EQ(Take(), "") << "a new detector is disabled";
    EXPECT_EQ(controller->DragStart().Count(), 0u);

    detector->SetEnableInteraction(true);
    EXPECT_EQ(controller->DragStart().Count(), 1u);
    Press({640, 360});
    EXPECT_TRUE(detector->IsInInteraction());
    // The detector subscribes to Drag only once a drag has started on its object, and drops Drag
    // and DragEnd when that drag ends.
    EXPECT_EQ(controller->Drag().Count(), 1u);
    MoveTo({712, 360});
    Release();
    EXPECT_EQ(Take(), "start move 1 end");
    EXPECT_FALSE(detector->IsInInteraction());
    EXPECT_EQ(controller->Drag().Count(), 0u);
    EXPECT_EQ(controller->DragEnd().Count(), 0u);

    // Starting on empty space and sliding over the bolt moves nothing.
    Press({100, 100});
    MoveTo({640, 360});
    MoveTo({712, 360});
    Release();
    EXPECT_EQ(Take(), "");
}

TEST_F(DetectorTest, DisablingDuringADragLetsItFinish) {
    detector->SetEnableInteraction(true);
    Press({640, 360});
    // Disabling stops new drags only. The running one keeps its subscriptions, so each "start"
    // still gets its "end".
    detector->SetEnableInteraction(false);
    MoveTo({712, 360});
    Release();
    EXPECT_EQ(Take(), "start move 1 end");

    DragTheBolt();
    EXPECT_EQ(Take(), "") << "the next drag is ignored";
    detector->SetEnableInteraction(true);
    detector->SetEnableInteraction(true); // unchanged: no second subscription
    EXPECT_EQ(controller->DragStart().Count(), 1u);
    DragTheBolt();
    EXPECT_EQ(Take(), "start move 1 end");
}

TEST_F(DetectorTest, ProviderChangeWaitsForTheDragToEnd) {
    HandFinger finger;
    detector->SetEnableInteraction(true);
    Press({640, 360});
    detector->SetInteractionProvider(&finger);
    // A change of provider in mid-drag is dropped, not postponed: the same call has to be made
    // again after the release.
    EXPECT_EQ(detector->InteractionProvider(), controller) << "refused during the drag";
    MoveTo({712, 360});
    Release();
    EXPECT_EQ(Take(), "start move 1 end");

    detector->SetInteractionProvider(&finger);
    EXPECT_EQ(detector->InteractionProvider(), &finger);
    // An enabled detector moves its DragStart subscription along with the provider, leaving none
    // on the old one.
    EXPECT_EQ(controller->DragStart().Count(), 0u);
    EXPECT_EQ(finger.dragStart.Count(), 1u);
    DragTheBolt();
    EXPECT_EQ(Take(), "") << "the touch screen no longer drives it";

    // No Drag is raised between the two, so the log has no "move".
    finger.dragStart.Raise(&bolt);
    finger.dragEnd.Raise({0, 0});
    EXPECT_EQ(Take(), "start end");

    // A disabled detector takes a new provider without subscribing to it.
    detector->SetEnableInteraction(false);
    detector->SetInteractionProvider(controller);
    EXPECT_EQ(finger.dragStart.Count(), 0u);
    EXPECT_EQ(controller->DragStart().Count(), 0u);
}

TEST_F(DetectorTest, DetectorThatGoesFirstLeavesNothingBehind) {
    detector->SetEnableInteraction(true);
    auto tap = std::make_unique<TapInteractionDetector>(&bolt, controller);
    tap->SetEnableInteraction(true);
    Press({640, 360});
    // One subscription from each of the two detectors, both started by the same press.
    EXPECT_EQ(controller->Drag().Count(), 2u);

    // Destroyed in mid-drag, the detector must take its subscriptions with it, or the move and
    // release below would call into a dead object. It writes no "end" either.
    detector.reset();
    tap.reset();
    EXPECT_EQ(controller->DragStart().Count(), 0u);
    EXPECT_EQ(controller->Drag().Count(), 0u);
    EXPECT_EQ(controller->DragEnd().Count(), 0u);
    MoveTo({712, 360});
    Release();
    EXPECT_EQ(Take(), "start");
}

TEST_F(DetectorTest, ProviderThatGoesFirstEndsNothingButCanBeReplaced) {
    auto finger = std::make_unique<HandFinger>();
    detector->SetInteractionProvider(finger.get());
    detector->SetEnableInteraction(true);
    finger->dragStart.Raise(&bolt);
    finger.reset();
    // The loss of the provider alone does not end the interaction; the provider just reads as
    // null.
    EXPECT_TRUE(detector->IsInInteraction());
    EXPECT_EQ(detector->InteractionProvider(), nullptr);

    // The gone provider will never end its drag: the new provider takes over at once.
    detector->SetInteractionProvider(controller);
    EXPECT_FALSE(detector->IsInInteraction());
    EXPECT_EQ(Take(), "start end");
    DragTheBolt();
    EXPECT_EQ(Take(), "start move 1 end");

    // The touch screen's controller goes with its object.
    controller->Object().Destroy();
    Step();
    EXPECT_EQ(detector->InteractionProvider(), nullptr);
    // Enabling again with no provider has nothing to subscribe to and must simply do nothing.
    detector->SetEnableInteraction(false);
    detector->SetEnableInteraction(true);
    DragTheBolt();
    EXPECT_EQ(Take(), "");
}

TEST_F(DetectorTest, TouchObjectThatIsGoneIgnoresDragsOverNothing) {
    detector->SetEnableInteraction(true);
    bolt.Destroy();
    Step();
    // The press lands where the bolt was and hits nothing. The detector's own object is gone too,
    // and the two absences must not count as a match.
    Press({640, 360});
    EXPECT_FALSE(detector->IsInInteraction());
    Release();
    EXPECT_EQ(Take(), "");
}

} // namespace
