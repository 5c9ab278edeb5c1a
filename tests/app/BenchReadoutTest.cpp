#include "app/FireModeDisplay.h"
#include "app/RoundCountDisplay.h"
#include "app/ShotRefusalCue.h"
#include "core/GameSettings.h"
#include "gun/RifleFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "support/Need.h"

#include <gtest/gtest.h>

namespace {

// The round count and the refused-pull cue over the bench, read as the player sees them.
class BenchReadoutTest : public RifleTest {
protected:
    platform::SceneObject& Readout(std::string_view path) const {
        return Need(Need(engine->Find("Readout")).Find(path));
    }
    std::string CountShown() const {
        nlohmann::json state;
        Need(Readout("Rounds").GetComponent<RoundCountDisplay>()).WriteState(state);
        return state["Visible"] ? state["Text"].get<std::string>() : "(hidden)";
    }
    const ShotRefusalCue& Cue() const { return Need(Readout("Refusal").GetComponent<ShotRefusalCue>()); }
    std::string ModeShown() const {
        nlohmann::json state;
        Need(Readout("FireMode").GetComponent<FireModeDisplay>()).WriteState(state);
        return state["Mode"];
    }
    float CueAlpha() const {
        return Need(Readout("Refusal/Cue").GetComponent<platform::CanvasGroup>()).Alpha();
    }
};

TEST_F(BenchReadoutTest, TheRoundCountShowsTheStoreAndTheChamberAsTheyChange) {
    EXPECT_EQ(CountShown(), "30");
    Rack();
    EXPECT_EQ(CountShown(), "29 + 1");
    Squeeze();
    Lift();
    WaitSeconds(0.5f);
    EXPECT_EQ(CountShown(), "28 + 1");

    // While the magazine is out only the chambered round is left.
    Press(MagazineTouch);
    Drag({0.3f, -2.5f});
    Lift();
    WaitSeconds(0.3f);
    EXPECT_EQ(CountShown(), "\u2013 + 1");

    // The setting hides it at once and brings it back.
    ASSERT_TRUE(GameSettings::SetShowRoundCount(false));
    Frames(1);
    EXPECT_EQ(CountShown(), "(hidden)");
    ASSERT_TRUE(GameSettings::SetShowRoundCount(true));
    WaitSeconds(3);
    EXPECT_EQ(CountShown(), "30 + 1");
}

TEST_F(BenchReadoutTest, ARefusedPullClicksAndSaysWhyThenFades) {
    // Nothing chambered yet.
    Squeeze();
    Lift();
    EXPECT_EQ(Cue().ShownWords(), "No round in the chamber: work the action");
    EXPECT_FLOAT_EQ(CueAlpha(), 1.f);
    EXPECT_EQ(Cue().Clicks(), 1);
    EXPECT_EQ(Count("ShotRefusalShown"), 1u);

    WaitSeconds(ShotRefusalCue::ShownSeconds + ShotRefusalCue::FadeSeconds + 0.2f);
    EXPECT_FLOAT_EQ(CueAlpha(), 0.f);

    // On safe with a round chambered the safety is the reason; the mode reads so at a glance.
    Rack();
    EXPECT_EQ(ModeShown(), "SEMI");
    Select("Lock");
    EXPECT_EQ(ModeShown(), "SAFE");
    Squeeze();
    Lift();
    EXPECT_EQ(Cue().ShownWords(), "Safety is on: move the selector off safe");
    EXPECT_EQ(Count("ShotRefusalShown"), 2u);
    // A shot that goes off says nothing.
    Select("Single");
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_EQ(Count("ShotRefusalShown"), 2u);
}

TEST(ShotRefusalWords, EveryReasonOfARefusalGetsItsOwnLine) {
    EXPECT_EQ(ShotRefusalCue::Words({ShootFailReason::NoBullet, ShootFailReason::LockSafetySwitch}),
              "Out of ammunition: reload\nSafety is on: move the selector off safe");
    EXPECT_EQ(ShotRefusalCue::Words({}), "Spent case in the chamber: work the action");
}

} // namespace
