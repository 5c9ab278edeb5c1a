/*
 * Works the settings panel by touch in a HUD scene and compares three things: what the controls
 * show, what GameSettings holds and what survives on disk. The helpers open the panel and drag the
 * slider through real taps, so the panel's layout is tested along with its logic. Values pass both
 * ways: opening the panel fills the controls from the stored settings, and touching a control
 * stores its value at once. When a save fails, the control must fall back to the stored value.
 */
#include "app/SettingsPanel.h"

#include "HudTestScene.h"
#include "core/GameSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "support/Need.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SettingsPanelTest : public HudTest {
protected:
    // Looked up by path on each call, not kept, because a restart builds a new HUD with new
    // controls.
    platform::Slider& Slider() {
        return Need(Need(Under("Settings/Sheet/Speed/Slider")).GetComponent<platform::Slider>());
    }
    platform::Toggle& Switch(const std::string& row) {
        return *Under("Settings/Sheet/" + row + "/Switch")->GetComponent<platform::Toggle>();
    }

    // Opens the panel the way the player does.
    void Open() {
        TapOn("SettingsButton");
        Settle(*settings);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(settings->CurrentShowState(), ShowState::Show);
    }

    // A press at a fraction of the slider's width, dragged to another fraction.
    void Slide(float from, float to) {
        // Fractions below 0 or above 1 are allowed and land beside the slider, since mix goes on
        // past its ends: on a slider from x = 100 to 300, -0.2 gives 60. That is how the tests
        // drag past either end.
        const platform::UiRect rect = ScreenRect(Slider().Object());
        auto at = [&rect](float t) {
            return glm::vec2(glm::mix(rect.min.x, rect.max.x, t), rect.Center().y);
        };
        Tap(at(from), {at(to)});
    }
};

TEST_F(SettingsPanelTest, TheSettingsButtonSlidesThePanelInAndItsCloseButtonOut) {
    EXPECT_FALSE(settings->Showing());
    TapOn("SettingsButton");
    EXPECT_EQ(settings->CurrentShowState(), ShowState::ShowAnimation);
    // The sheet comes in from the right edge.
    const float startX = ScreenRect(*Under("Settings/Sheet")).min.x;
    Settle(*settings);
    EXPECT_EQ(settings->CurrentShowState(), ShowState::Show);
    const platform::UiRect sheet = ScreenRect(*Under("Settings/Sheet"));
    // Measured against the place where the sheet comes to rest, so the test holds for any sheet
    // width: it must start over 300 pixels further right.
    EXPECT_GT(startX, sheet.min.x + 300);
    EXPECT_LE(sheet.max.x, 1280.f);

    TapOn("Settings/Sheet/Close");
    Settle(*settings);
    EXPECT_EQ(settings->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(settings->Showing());
}

TEST_F(SettingsPanelTest, TheBackKeyClosesThePanelButNotUnderAPopUp) {
    Open();
    // With both open, one press of the back key may close only the upper one; the panel needs a
    // second press.
    popUp->ShowAsInfo("Note", "On top", {});
    Settle(*popUp);
    engine->Input().PressBack();
    Step();
    Settle(*popUp);
    EXPECT_FALSE(popUp->Showing());
    EXPECT_EQ(settings->CurrentShowState(), ShowState::Show) << "the pop-up took that press";

    engine->Input().PressBack();
    Step();
    Settle(*settings);
    EXPECT_EQ(settings->CurrentShowState(), ShowState::Hide);
}

TEST_F(SettingsPanelTest, TheSliderSetsTheSimulationSpeedFromSlowestToRealTime) {
    Open();
    struct Case {
        float from, to;
        float normalized, speed;
    };
    // The speed runs from 0.3 to 1 over the slider, 0.3 + 0.7 * n, so the middle gives 0.65. The
    // first two drags leave the slider at either end and must stop at 0 and 1.
    for (const Case& c :
         {Case{0.5f, -0.2f, 0.f, 0.3f}, Case{0.5f, 1.2f, 1.f, 1.f}, Case{0.1f, 0.5f, 0.5f, 0.65f}}) {
        SCOPED_TRACE(c.normalized);
        Slide(c.from, c.to);
        EXPECT_NEAR(GameSettings::NormalizedSimulationSpeed(), c.normalized, 0.01f);
        EXPECT_NEAR(GameSettings::SimulationSpeed(), c.speed, 0.01f);
    }
}

TEST_F(SettingsPanelTest, TheSwitchesWriteTheirSettingsAtOnce) {
    Open();
    // Defaults: vibration off, shake-to-fire, smoke and the round count on.
    EXPECT_FALSE(Switch("Vibration").IsOn());
    EXPECT_TRUE(Switch("Shake").IsOn());
    EXPECT_TRUE(Switch("Smoke").IsOn());
    EXPECT_TRUE(Switch("Rounds").IsOn());

    TapOn(Switch("Vibration").Object());
    EXPECT_TRUE(GameSettings::EnableVibration());
    TapOn(Switch("Shake").Object());
    EXPECT_FALSE(GameSettings::EnableShakeFire());
    TapOn(Switch("Smoke").Object());
    EXPECT_FALSE(GameSettings::EnableSmoke());
    // A second tap brings the smoke back, so the switch works in both directions.
    TapOn(Switch("Smoke").Object());
    EXPECT_TRUE(GameSettings::EnableSmoke());
    TapOn(Switch("Rounds").Object());
    EXPECT_FALSE(GameSettings::ShowRoundCount());
    // Each switch only its own.
    EXPECT_TRUE(GameSettings::EnableVibration());
    EXPECT_FALSE(GameSettings::EnableShakeFire());
    EXPECT_TRUE(GameSettings::EnableSmoke());
}

TEST_F(SettingsPanelTest, OpeningThePanelShowsTheStoredSettingsWithoutRewritingThem) {
    GameSettings::SetNormalizedSimulationSpeed(0.25f);
    GameSettings::SetEnableVibration(true);
    GameSettings::SetEnableShakeFire(false);
    int speedWrites = 0;
    // Subscribed after the setup has written its values, so the counter sees only writes caused by
    // opening the panel.
    GameSettings::SimulationSpeedChanged().Subscribe([&speedWrites](float) { ++speedWrites; });
    Open();
    EXPECT_FLOAT_EQ(Slider().Value(), 0.25f);
    EXPECT_TRUE(Switch("Vibration").IsOn());
    EXPECT_FALSE(Switch("Shake").IsOn());
    EXPECT_TRUE(Switch("Smoke").IsOn());
    EXPECT_EQ(speedWrites, 0);
}

TEST_F(SettingsPanelTest, TheSettingsSurviveARestartOfTheGame) {
    Open();
    // Dragged far past the left end, the slider stops at 0, which is stored as speed 0.3.
    Slide(0.5f, -1.f);
    TapOn(Switch("Vibration").Object());
    TapOn(Switch("Smoke").Object());
    Step();

    Restart();
    LoadHud();
    EXPECT_FLOAT_EQ(GameSettings::SimulationSpeed(), 0.3f);
    EXPECT_TRUE(GameSettings::EnableVibration());
    EXPECT_FALSE(GameSettings::EnableSmoke());
    // Never touched before the restart, so it must come back at its default.
    EXPECT_TRUE(GameSettings::EnableShakeFire());
    // Shown without animation, the panel has its controls filled when the call returns, so no
    // settling is needed.
    settings->Show(false, {});
    EXPECT_FLOAT_EQ(Slider().Value(), 0.f);
    EXPECT_TRUE(Switch("Vibration").IsOn());
    EXPECT_FALSE(Switch("Smoke").IsOn());
}

// The preferences file can no longer be replaced (a read-only folder, a full disk): here a folder has
// taken its place, which even the superuser cannot rename a file over.
TEST_F(SettingsPanelTest, ASwitchThatCannotBeSavedShowsTheStoredValueAndThePlayerIsToldOnce) {
    expectLogErrors = true; // every failed save is in the log
    // Stored while saving still works: this is the value the failed tap on the smoke switch must
    // fall back to.
    GameSettings::SetEnableSmoke(true);
    const std::filesystem::path file = dataFolder.Path() / "preferences.json";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    Open();

    TapOn(Switch("Vibration").Object());
    // The failed save must undo the change in the settings as well as on the switch, or the two
    // would disagree until the next restart.
    EXPECT_FALSE(GameSettings::EnableVibration());
    EXPECT_FALSE(Switch("Vibration").IsOn()) << "the switch shows what is stored";
    Settle(*popUp);
    ASSERT_TRUE(popUp->Showing());
    EXPECT_EQ(popUp->MViewModel().Message, "Settings cannot be saved");
    // The message has to be gone before the next failures, or the last check could not tell a
    // second message from this one.
    TapOn(*popUp->ButtonObject(0));
    Settle(*popUp);
    ASSERT_FALSE(popUp->Showing());

    // Once a run: the next failures only keep the controls true.
    TapOn(Switch("Smoke").Object());
    EXPECT_TRUE(GameSettings::EnableSmoke());
    EXPECT_TRUE(Switch("Smoke").IsOn());
    Slide(0.5f, 0.1f);
    // The speed was never changed, so the slider springs back to the default of 1 and not to the
    // 0.5 where the press began.
    EXPECT_FLOAT_EQ(GameSettings::NormalizedSimulationSpeed(), 1.f);
    EXPECT_FLOAT_EQ(Slider().Value(), 1.f);
    Settle(*popUp);
    EXPECT_FALSE(popUp->Showing());

    // Once the file can be written again, a change goes through.
    std::filesystem::remove(file);
    TapOn(Switch("Shake").Object());
    EXPECT_FALSE(GameSettings::EnableShakeFire());
    EXPECT_FALSE(Switch("Shake").IsOn());
}

} // namespace
