#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// The back key on a screen with nothing else to close asks whether to quit the game, through the shared
// pop-up; yes quits. On a screen the main menu leads to (`backScene`) it goes back there instead. Panels
// that close on the back key themselves (the settings, the privacy question, the pop-up) keep it while
// they are up, so one press never both closes a panel and asks to quit. Content:
//   {"type": "BackKeyQuitConfirmation", "panelsFirst": ["@Settings"], "backScene": "MainMenu"}
class BackKeyQuitConfirmation : public platform::Component {
public:
    static constexpr const char* Title = "Confirm Exit?";
    static constexpr const char* Message = "Do you want to quit the game?";

    // The scene the back key returns to; empty: it asks to quit.
    const std::string& BackScene() const { return _backScene; }
    void SetBackScene(std::string scene) { _backScene = std::move(scene); }
    // Leaves for the back scene at once (the screen's own back button); nothing without one.
    void GoBack();

    static void Register(platform::ComponentRegistry& registry);

protected:
    // After every Update: a panel that closed on this press is still on its way out, so it still counts.
    void LateUpdate() override;

private:
    bool SomethingElseTakesTheKey() const;

    std::vector<platform::Ref<platform::SceneObject>> _panelsFirst;
    std::string _backScene;
    bool _leaving = false;
};
