#pragma once

#include "app/PopUpPanel.h"
#include "app/SettingsPanel.h"
#include "app/SharedUIManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

// The simulator's HUD from content (settings button, settings panel, the shared pop-up) on the test canvas,
// and taps on its controls by their place on the screen.
class HudTest : public UiTest {
protected:
    HudTest() { LoadHud(); }

    void LoadHud() {
        hud = &engine->Instantiate("ui/SimulatorHud.json");
        popUp = SharedUIManager::PopUpPanel();
        settings = hud->Find("Settings")->GetComponent<SettingsPanel>();
    }

    // A tap in the middle of the object's rectangle.
    void TapOn(const platform::SceneObject& object) { Tap(ScreenRect(object).Center()); }
    void TapOn(const std::string& pathUnderHud) { TapOn(*Under(pathUnderHud)); }

    platform::SceneObject* Under(const std::string& path) const {
        platform::SceneObject* found = hud->Find(path);
        if (!found) found = popUp ? popUp->Object().Find(path) : nullptr;
        EXPECT_TRUE(found) << path;
        return found;
    }

    // Steps until the panel has finished showing or hiding (at most two seconds).
    void Settle(const ShowHidable& panel) {
        for (int i = 0; i < 20 && (panel.CurrentShowState() == ShowState::ShowAnimation ||
                                   panel.CurrentShowState() == ShowState::HideAnimation);
             ++i)
            Step();
    }

    platform::SceneObject* hud = nullptr;
    PopUpPanel* popUp = nullptr;
    SettingsPanel* settings = nullptr;
};
