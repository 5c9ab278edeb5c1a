#pragma once

#include "app/SceneEvent.h"
#include "platform/Component.h"

namespace platform {
class ComponentRegistry;
}

// Makes the calls content gives it whenever the button on its object is clicked. Content:
//   {"type": "ButtonActions", "onClick": [{"target": "@/Hud/Settings:SettingsPanel", "call": "Show"}]}
class ButtonActions : public platform::Component {
public:
    SceneEvent onClick;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    platform::Subscription _click;
};
