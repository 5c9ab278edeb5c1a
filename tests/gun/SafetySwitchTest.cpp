/*
 * Builds a selector lever from JSON, works it by simulated taps and direct calls, and checks the
 * mode it reports, the angle it stands at and when the two change. Selector() writes the content,
 * Load() builds it, starts listening and runs a frame, and each test then taps or steps time and
 * compares. Mode changes gather in `changes`, so a whole sequence can be checked at once. A turn
 * takes time, so a test has to wait one out before it reads the result.
 */
#include "gun/SafetySwitch.h"

#include "gun/GunTestScene.h"
#include "platform/Error.h"
#include "support/Need.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Mode = SafetySwitch::SafetyMode;

// A selector lever with its pose markers at 0, 30 and 60 degrees; it turns a full step in 0.5 s.
std::string Selector(const char* switchType, const char* defaultMode, const char* points) {
    // `points` goes in as raw JSON and must be a complete array; the other two arguments are put
    // between quotes here. Touch carries the collider that takes the taps, and Click carries the
    // clip that the tests count through Played().
    return std::string(R"({
  "name": "Gun",
  "children": [
    {"name": "Lock", "transform": {"rotation": 0}},
    {"name": "Auto", "transform": {"rotation": 30}},
    {"name": "Semi", "transform": {"rotation": 60}},
    {"name": "Selector", "components": [{
      "type": "SafetySwitch", "positionPoints": )") +
           points + R"(, "speed": 2, "_switchType": ")" + switchType + R"(", "_defaultSafetyMode": ")" +
           defaultMode + R"(", "_touchableGO": "@Selector/Touch",
      "_audio": "@Selector/Click"}],
     "children": [
       {"name": "Touch", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
       {"name": "Click", "components": [{"type": "AudioSource", "clip": "synth:click"}]}]}]
})";
}

// The order matters: entry 0 is the pose for Lock, 1 for Continues at 30 degrees and 2 for Single
// at 60 on a three-position switch.
const char* const AllPoints = R"(["@Lock", "@Auto", "@Semi"])";

class SafetySwitchTest : public GunTest {
protected:
    // Subscribes before the first Step(), because a default mode that differs from the starting
    // one is set during this call. Subscribing afterwards would leave that change out of
    // `changes`.
    void Load(const std::string& json) {
        gun = &Build(json);
        safety = &Need(Need(gun->Find("Selector")).GetComponent<SafetySwitch>());
        safety->SafetyModeChanged.Subscribe([this](Mode mode) { changes.push_back(mode); });
        safety->SetInteractionProvider(controller);
        safety->SetEnableInteraction(true);
        Step();
    }
    // Folds angles above 180 to negative ones, so a lever a hair below zero reads as -0.01 instead
    // of 359.99 and still compares as near 0.
    float Angle() const {
        const float z = safety->Transform().EulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    // The 0.6 s outlasts the 0.5 s turn, so the new mode is in force on return and a following tap
    // meets a resting lever.
    void TapAndWait() {
        Tap(*gun->Find("Selector/Touch"));
        StepSeconds(0.6f);
    }

    platform::SceneObject* gun = nullptr;
    SafetySwitch* safety = nullptr;
    std::vector<Mode> changes;
};

TEST_F(SafetySwitchTest, AThreePositionSwitchStepsLockContinuesSingleLock) {
    Load(Selector("SingleAndContinues", "Lock", AllPoints));
    EXPECT_TRUE(changes.empty()); // the default is already the mode it starts in
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Continues);
    EXPECT_NEAR(Angle(), 30, 0.01f);
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Single);
    EXPECT_NEAR(Angle(), 60, 0.01f);
    TapAndWait();
    // Comparing the full list also shows that no change was reported twice and that no mode in
    // between was passed through.
    EXPECT_EQ(changes, (std::vector<Mode>{Mode::Continues, Mode::Single, Mode::Lock}));
    EXPECT_NEAR(Angle(), 0, 0.01f);
    EXPECT_EQ(Played("synth:click"), 3u);
}

TEST_F(SafetySwitchTest, TheModeChangesOnlyWhenTheTurnHasArrived) {
    Load(Selector("SingleAndContinues", "Lock", AllPoints));
    Tap(*gun->Find("Selector/Touch")); // two frames of a 0.5 s turn
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Lock);
    // Strictly between the markers at 0 and 30: the lever has set off but not arrived, while the
    // mode is still the old one.
    EXPECT_GT(Angle(), 1);
    EXPECT_LT(Angle(), 29);
    // Together with the frames spent in the tap, 0.4 s is enough to complete the 0.5 s turn.
    StepSeconds(0.4f);
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Continues);
}

// The pose of Single depends on the switch type: marker 1 at 30 degrees here, marker 2 at 60
// degrees on the three-position switch.
TEST_F(SafetySwitchTest, ATwoPositionSingleSwitchAlternatesAndUsesMarkerOneForSingle) {
    Load(Selector("Single", "Single", R"(["@Lock", "@Auto"])"));
    EXPECT_EQ(changes, (std::vector<Mode>{Mode::Single})); // set before the first frame
    EXPECT_NEAR(Angle(), 30, 0.01f);
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Lock);
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Single);
    EXPECT_NEAR(Angle(), 30, 0.01f);
}

TEST_F(SafetySwitchTest, ATwoPositionContinuesSwitchAlternatesLockAndContinues) {
    Load(Selector("Continues", "Lock", R"(["@Lock", "@Auto"])"));
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Continues);
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Lock);
}

// From Continues the switch can go on to Single or back to Lock, and it remembers which. Arriving
// at Single through a callback sets the way to Lock, and arriving at Lock through one sets it to
// Single.
TEST_F(SafetySwitchTest, StepsWithACallbackSetTheWayOnFromContinuesButTapsDoNot) {
    Load(Selector("SingleAndContinues", "Continues", AllPoints));
    std::vector<Mode> reached;
    safety->MoveToNextMode([&](Mode mode) { reached.push_back(mode); });
    StepSeconds(0.6f);
    EXPECT_EQ(reached, (std::vector<Mode>{Mode::Single}));

    // Single reached through a callback: from Continues the switch now goes back to Lock.
    safety->SetMode(Mode::Continues);
    StepSeconds(0.6f);
    TapAndWait();
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Lock);
    TapAndWait();
    TapAndWait(); // taps leave the way as it was
    EXPECT_EQ(safety->CurrentSafetyMode(), Mode::Lock);

    // The lever stands at Lock here; NextMode() answers for the mode passed in, which makes the
    // remembered way readable without a move.
    EXPECT_EQ(safety->NextMode(Mode::Continues), Mode::Lock);

    // Lock reached through a callback turns the way back towards Single.
    safety->SetMode(Mode::Continues);
    StepSeconds(0.6f);
    safety->MoveToNextMode([&](Mode mode) { reached.push_back(mode); });
    StepSeconds(0.6f);
    // Just two entries: the callback of the first move was not called for the SetMode() calls and
    // taps that came after it.
    EXPECT_EQ(reached, (std::vector<Mode>{Mode::Single, Mode::Lock}));
    EXPECT_EQ(safety->NextMode(Mode::Continues), Mode::Single);
}

TEST_F(SafetySwitchTest, AModeWithoutAMarkerDoesNotExist) {
    // Content must give every mode its marker; a marker can still be gone later, and no mode has a fourth.
    Load(Selector("SingleAndContinues", "Lock", AllPoints));
    // The marker goes after loading, so the content itself was complete when it was read.
    engine->Destroy(*gun->Find("Semi"));
    for (Mode mode : {Mode::Single, static_cast<Mode>(3)}) {
        try {
            safety->GetRotationForMode(mode);
            // ADD_FAILURE lets the loop go on to the second mode, whereas FAIL would leave the
            // test at the first.
            ADD_FAILURE() << "mode " << static_cast<int>(mode) << " has a pose";
        } catch (const platform::Error& error) {
            EXPECT_STREQ(error.what(), "This Safety Mode Doesn't exist");
        }
    }
}

} // namespace
