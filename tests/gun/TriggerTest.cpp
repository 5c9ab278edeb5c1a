/*
 * Works a trigger by finger movements and direct calls and checks its normalized travel, its
 * activation changes, its sounds and its effect on the game's time scale. Load() builds a gun from
 * JSON, connects the trigger to the controller and collects activation changes in `activations`.
 * The sliding trigger is used for travel, springing back and locking, and the turning one for
 * rotation about a pivot and the lever that goes with it. Travel runs from 0 at rest to 1 fully
 * pulled.
 */
#include "core/GameSettings.h"
#include "gun/GunTestScene.h"
#include "gun/Trigger.h"
#include "gun/TriggerWithSafty.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A trigger blade at the origin that slides one unit to the right when fully pulled; it clicks "click"
// when pulled through and "bolt" when back at rest.
const char* const SlidingTrigger = R"({
  "name": "Gun",
  "children": [{
    "name": "Trigger",
    "components": [{
      "type": "Trigger", "_handle": "@Trigger/Blade", "activateNormalized": 0.6,
      "_handleTransformDelta": {"isPositionMainDriver": true, "moveDirection": "Right", "deltaPos": 1},
      "_triggerActivateSound": "@Trigger/Through", "_triggerDeActivateSound": "@Trigger/Back"}],
    "children": [
      {"name": "Blade", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
      {"name": "Through", "components": [{"type": "AudioSource", "clip": "synth:click"}]},
      {"name": "Back", "components": [{"type": "AudioSource", "clip": "synth:bolt"}]}]
  }]
})";

// Travel and finger movement share a scale for the sliding blade: its full way is one unit, so
// moving the finger by 0.7 gives a normalized value of 0.7.
class TriggerTest : public GunTest {
protected:
    void Load(const char* json) {
        gun = &Build(json);
        trigger = gun->Find("Trigger")->GetComponent<Trigger>();
        blade = gun->Find("Trigger/Blade");
        trigger->SetInteractionProvider(controller);
        trigger->SetEnableInteraction(true);
        trigger->ActivateStateChanged.Subscribe([this](bool active) { activations.push_back(active); });
        Step(); // the detector is made before the first frame
    }

    platform::SceneObject* gun = nullptr;
    Trigger* trigger = nullptr;
    platform::SceneObject* blade = nullptr;
    std::vector<bool> activations;
};

TEST_F(TriggerTest, ActivatesOncePerCrossingAndSpringsBackClickingAtRest) {
    Load(SlidingTrigger);
    ASSERT_TRUE(trigger->Initilized());
    // A delta driven by position gets a linear detector; the turning trigger below gets an angular
    // one.
    ASSERT_NE(trigger->LinearInteractionDetector(), nullptr);

    PressOn(*blade);
    EXPECT_TRUE(trigger->IsInTransition());
    MoveBy({0.7f, 0});
    EXPECT_NEAR(trigger->Normalized(), 0.7f, 1e-4f);
    EXPECT_NEAR(blade->Transform().LocalPosition().x, 0.7f, 1e-4f);
    MoveBy({0.1f, 0});
    // The threshold is 0.6: reaching 0.7 activates, and going on to 0.8 adds no second report.
    EXPECT_EQ(activations, (std::vector<bool>{true}));

    MoveBy({-0.3f, 0});
    MoveBy({0.2f, 0});
    // 0.8 back to 0.5 falls below 0.6 and deactivates; 0.7 activates again, all within one press.
    EXPECT_EQ(activations, (std::vector<bool>{true, false, true}));

    Release();
    StepSeconds(0.2f); // 0.7 at 8 per second takes less than a frame
    EXPECT_FLOAT_EQ(trigger->Normalized(), 0.f);
    EXPECT_FLOAT_EQ(blade->Transform().LocalPosition().x, 0.f);
    EXPECT_FALSE(trigger->IsInTransition());
    EXPECT_EQ(activations, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Played("synth:bolt"), 1u);
    EXPECT_EQ(Played("synth:click"), 0u); // never pulled through
}

TEST_F(TriggerTest, ClicksWhenPulledThroughAndStopsAtTheEnd) {
    Load(SlidingTrigger);
    PressOn(*blade);
    MoveBy({0.9f, 0});
    // 0.9 is well past the activation point, but the click belongs to the end of the travel, not
    // to activation.
    EXPECT_EQ(Played("synth:click"), 0u);
    MoveBy({0.5f, 0});
    // 0.9 + 0.5 would be 1.4; the value is held at 1.
    EXPECT_FLOAT_EQ(trigger->Normalized(), 1.f);
    EXPECT_EQ(Played("synth:click"), 1u);
    MoveBy({-0.5f, 0}); // the finger went past the end: the way back starts from the end
    EXPECT_NEAR(trigger->Normalized(), 0.5f, 1e-4f);
}

TEST_F(TriggerTest, HoldingSlowsTheGameToTheSimulationSpeedAndLettingGoRestoresIt) {
    // Set before the press, which is when the time scale is taken over; a normalized speed of 0
    // gives the 0.3 checked below.
    GameSettings::SetNormalizedSimulationSpeed(0);
    Load(SlidingTrigger);
    PressOn(*blade);
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.3f);
    Release();
    EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.f); // also when it never moved
    EXPECT_TRUE(activations.empty());
}

TEST_F(TriggerTest, MovingItWhileItIsAtRestIsAnError) {
    Load(SlidingTrigger);
    try {
        // Neither a finger nor a lock has put the trigger in transition, and SetNormalized()
        // requires that.
        trigger->SetNormalized(0.5f);
        FAIL() << "the trigger moved while at rest";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Cannot Change if not in transition");
    }
}

TEST_F(TriggerTest, LockTransitionHoldsItAndStopsASpringBack) {
    Load(SlidingTrigger);
    // The lock puts the trigger in transition without any finger, which is what allows
    // SetNormalized() on the next line.
    trigger->SetLockTransition(true);
    trigger->SetNormalized(1);
    trigger->SetLockTransition(false); // the spring's first step comes at once: 8 × 0.1 s
    EXPECT_NEAR(trigger->Normalized(), 0.2f, 1e-4f);
    trigger->SetLockTransition(true);
    StepSeconds(0.5f);
    // Locking again stops the spring at 1 - 0.8 = 0.2 and keeps it there, still in transition but
    // below the activation point of 0.6.
    EXPECT_NEAR(trigger->Normalized(), 0.2f, 1e-4f);
    EXPECT_TRUE(trigger->IsInTransition());
    EXPECT_FALSE(trigger->IsActivated());
}

// A blade turning about its own origin, touched below it; a grip lever turns with it.
const char* const TurningTriggerWithSafety = R"({
  "name": "Gun",
  "children": [{
    "name": "Trigger",
    "components": [{
      "type": "TriggerWithSafty", "_handle": "@Trigger/Blade", "activateNormalized": 0.5,
      "_handleTransformDelta": {"rotDirection": "Forward", "deltaRot": 20},
      "_safetyHandle": "@Trigger/Lever", "_safetyHandleDelta": {"rotDirection": "Forward", "deltaRot": -10}}],
    "children": [
      {"name": "Blade", "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5], "offset": [0, -1]}]},
      {"name": "Lever"}]
  }]
})";

TEST_F(TriggerTest, AnAngularTriggerFollowsTheFingerAboutItsPivotAndTurnsTheLever) {
    Load(TurningTriggerWithSafety);
    ASSERT_NE(trigger->AngularInteractionDetector(), nullptr);
    // Pressed one unit below the pivot, so a sideways move of 0.1 is an angle of atan(0.1).
    PressOn(*blade, {0, -1});
    MoveBy({0.1f, 0}); // about 5.7 degrees about the pivot
    // 57.29578 turns radians into degrees, and 20 is the full turn of the blade: about 5.71 / 20 =
    // 0.286.
    const float expected = std::atan(0.1f) * 57.29578f / 20.f;
    EXPECT_NEAR(trigger->Normalized(), expected, 0.01f);
    auto& lever = *gun->Find("Trigger/Lever");
    const float leverAngle = lever.Transform().LocalEulerAngles().z;
    // The lever turns the other way, by the same share of its own 10 degrees: about -2.86. That
    // may be read back as 357.14, so values above 180 are folded to negative first.
    EXPECT_NEAR(leverAngle > 180 ? leverAngle - 360 : leverAngle, -10 * trigger->Normalized(), 0.01f);
}

} // namespace
