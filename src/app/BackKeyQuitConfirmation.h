#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

// The back key on a screen with nothing else to close asks whether to quit the game, through the shared
// pop-up; yes quits. Panels that close on the back key themselves (the settings, the privacy question, the
// pop-up) keep it while they are up, so one press never both closes a panel and asks to quit. Content:
//   {"type": "BackKeyQuitConfirmation", "panelsFirst": ["@Settings"]}
class BackKeyQuitConfirmation : public platform::Component {
public:
    static constexpr const char* Title = "Confirm Exit?";
    static constexpr const char* Message = "Do you want to quit the game?";

    static void Register(platform::ComponentRegistry& registry);

protected:
    // After every Update: a panel that closed on this press is still on its way out, so it still counts.
    void LateUpdate() override;

private:
    bool SomethingElseTakesTheKey() const;

    std::vector<platform::Ref<platform::SceneObject>> _panelsFirst;
};
