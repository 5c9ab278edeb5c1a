#pragma once

#include "platform/Component.h"

namespace platform {
class ComponentRegistry;
}

// The pause menu: resume (also the back key), restart the level, or back to the level chooser; each goes
// on at normal speed. Content: {"type": "PausePannelScript"}
class PausePannelScript : public platform::Component {
public:
    void RestartBtn();
    void MainMenu();
    void ResumeBtn();

    static void Register(platform::ComponentRegistry& registry);

protected:
    // After every update: a back key that paused the game in this frame's updates does not resume it too.
    void LateUpdate() override;
    void OnDisable() override { _shownLastFrame = false; }

private:
    bool _shownLastFrame = false;
};
