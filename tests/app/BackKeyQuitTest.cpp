#include "HudTestScene.h"
#include "app/BackKeyQuitConfirmation.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The quit question as the main menu asks it: the bench's HUD without its way back to the menu.
class BackKeyQuitTest : public HudTest {
protected:
    BackKeyQuitTest() { Need(hud->GetComponent<BackKeyQuitConfirmation>()).SetBackScene(""); }

    void Back() {
        engine->Input().PressBack();
        Step();
    }
    std::string PopUpTitle() const {
        nlohmann::json state;
        popUp->WriteState(state);
        return popUp->Showing() ? state["Title"].get<std::string>() : "";
    }
};

TEST_F(BackKeyQuitTest, TheBackKeyAsksBeforeQuittingAndYesQuits) {
    Back();
    EXPECT_EQ(PopUpTitle(), BackKeyQuitConfirmation::Title);
    // A second press closes the question and does not ask again.
    Back();
    Settle(*popUp);
    EXPECT_EQ(PopUpTitle(), "");
    EXPECT_FALSE(platform::Application::QuitRequested(*engine));

    Back();
    Settle(*popUp);
    TapOn(Need(popUp->ButtonObject(1)));
    EXPECT_TRUE(platform::Application::QuitRequested(*engine));
}

TEST_F(BackKeyQuitTest, AnOpenSettingsPanelTakesTheBackKeyFirst) {
    TapOn("SettingsButton");
    Settle(*settings);
    ASSERT_TRUE(settings->Showing());
    Back();
    Settle(*settings);
    EXPECT_FALSE(settings->Showing());
    EXPECT_EQ(PopUpTitle(), "");
    // With the panel gone the next press asks.
    Back();
    EXPECT_EQ(PopUpTitle(), BackKeyQuitConfirmation::Title);
}

} // namespace
