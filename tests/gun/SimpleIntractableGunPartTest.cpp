/*
 * Checks which hooks and events a gun part raises when its detectors start and end, when it is
 * switched on or off and when it starts or stops moving, and in what order. RecordingPart writes
 * every hook and event into one log, and the tests compare that log as a single string. Touches
 * come from a HandFinger whose drag events the tests raise directly, with two tap detectors
 * listening on the same object. Take() empties the log, so each comparison covers what happened
 * since the last one.
 */
#include "gun/SimpleIntractableGunPart.h"
#include "gun/GunTestScene.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/Error.h"
#include "platform/Physics2D.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Writes down its hooks and events in the order they happen.
class RecordingPart : public SimpleIntractableGunPart {
public:
    // Subscribes to the part's own events, so they land in the same log as the overridden hooks
    // and their relative order becomes visible.
    RecordingPart() {
        InteractionStart().Subscribe([this](IIntractable*) { Write("InteractionStart"); });
        InteractionEnd().Subscribe([this](IIntractable*) { Write("InteractionEnd"); });
        TransitionStateChanged().Subscribe(
            [this](IIntractableGunPart*, bool moving) { Write(std::string("TransitionStateChanged(") + (moving ? "true)" : "false)")); });
    }

    // Hands out the log and leaves it empty in one step.
    std::string Take() { return std::exchange(_log, {}); }

    using SimpleIntractableGunPart::MakeDetector;

protected:
    void OnInteractionStateChanged(bool inInteraction) override {
        Write(std::string("OnInteractionStateChanged(") + (inInteraction ? "true)" : "false)"));
    }
    void OnTransitionStateChanged(bool moving) override {
        Write(std::string("OnTransitionStateChanged(") + (moving ? "true)" : "false)"));
    }
    void OnDetectorInteractionStart(InteractionDetector*) override { Write("OnDetectorInteractionStart"); }
    void OnDetectorInteractionEnd(InteractionDetector*) override { Write("OnDetectorInteractionEnd"); }
    void OnEnableInteractionStateChanged(bool enable) override {
        // The base version is called first because the override would otherwise replace it; the
        // entry is written once it has returned.
        SimpleIntractableGunPart::OnEnableInteractionStateChanged(enable);
        Write(std::string("OnEnable(") + (enable ? "true)" : "false)"));
    }

private:
    // Puts a space between entries but none in front of the first, so the expected strings can be
    // written as plain lists.
    void Write(const std::string& entry) { _log += (_log.empty() ? "" : " ") + entry; }
    std::string _log;
};

class PartBaseTest : public GunTest {
protected:
    // Members are set up in the order they are declared, so the finger, the touch object and the
    // part exist before the detectors that use them. Making a detector here does not add it to the
    // part; each test does that itself.
    PartBaseTest()
        : touch(Part("Touch", {0, 0, 0})), part(engine->CreateObject("Part").AddComponent<RecordingPart>()),
          first(part.MakeDetector<TapInteractionDetector>(&touch, &finger)),
          second(part.MakeDetector<TapInteractionDetector>(&touch, &finger)) {}

    HandFinger finger;
    platform::SceneObject& touch;
    RecordingPart& part;
    TapInteractionDetector& first;
    TapInteractionDetector& second;
};

TEST_F(PartBaseTest, IsInInteractionWhileAnyDetectorIsAndRunsItsHookBeforeTheEvent) {
    part.AddInteractionDetector(&first);
    part.AddInteractionDetector(&second);
    part.SetEnableInteraction(true);
    // Drops the entries written by switching interaction on.
    part.Take();

    finger.dragStart.Raise(&touch); // both detectors start on the same touch
    // The first detector takes the part into interaction; the second finds it there already and
    // adds just its own hook.
    EXPECT_EQ(part.Take(), "OnDetectorInteractionStart OnInteractionStateChanged(true) InteractionStart "
                           "OnDetectorInteractionStart");
    EXPECT_TRUE(part.IsInInteraction());

    finger.dragEnd.Raise({0, 0});
    // The reverse on release: the part stays in interaction after the first detector ends and
    // leaves it with the last one, hook before event.
    EXPECT_EQ(part.Take(), "OnDetectorInteractionEnd OnDetectorInteractionEnd OnInteractionStateChanged(false) "
                           "InteractionEnd");
    EXPECT_FALSE(part.IsInInteraction());
}

TEST_F(PartBaseTest, AddingADetectorTwiceIsRefusedAndARemovedOneIsNoLongerHeard) {
    part.AddInteractionDetector(&first);
    try {
        part.AddInteractionDetector(&first);
        FAIL() << "a second add must be refused";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Already Added!");
    }
    // The refused add left the list as it was, with one entry.
    EXPECT_EQ(part.InteractionDetectors().size(), 1u);

    // Enabled before the removal, while the detector still belongs to the part and the switch
    // reaches it. That way it does respond to the touch below, and the silence of the part is down
    // to the removal.
    part.SetEnableInteraction(true);
    part.RemoveInteractionDetector(&first);
    part.Take();
    finger.dragStart.Raise(&touch);
    EXPECT_TRUE(first.IsInInteraction());
    EXPECT_FALSE(part.IsInInteraction());
    EXPECT_EQ(part.Take(), "");
}

TEST_F(PartBaseTest, EnableInteractionReachesDetectorsAndCollidersEvenWhenUnchanged) {
    auto* collider = touch.GetComponent<platform::Collider2D>();
    part.SetInteractableColliders({collider});
    part.AddInteractionDetector(&first);
    part.SetInteractionProvider(&finger);
    EXPECT_EQ(first.InteractionProvider(), &finger);

    part.SetEnableInteraction(false);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(first.EnableInteraction());
    // Switches the collider on behind the part's back, so that repeating the same value has a
    // visible effect to check.
    collider->SetEnabled(true);
    part.Take();
    part.SetEnableInteraction(false); // stored again, and handed on again
    EXPECT_EQ(part.Take(), "OnEnable(false)");
    EXPECT_FALSE(collider->Enabled());

    part.SetEnableInteraction(true);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_TRUE(first.EnableInteraction());
}

// The second `true` leaves no entry. Each real change runs the hook first and then the event.
TEST_F(PartBaseTest, TransitionIsReportedOnChangesOnly) {
    part.SetIsInTransition(true);
    part.SetIsInTransition(true);
    part.SetIsInTransition(false);
    EXPECT_EQ(part.Take(), "OnTransitionStateChanged(true) TransitionStateChanged(true) "
                           "OnTransitionStateChanged(false) TransitionStateChanged(false)");
}

} // namespace
