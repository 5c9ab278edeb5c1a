#pragma once

#include "app/SceneEvent.h"
#include "platform/Component.h"

#include <glm/glm.hpp>

namespace platform {
class ComponentRegistry;
}

// A button in the world: a tap that goes down and comes up on its 2D collider clicks it, unless the
// finger is over the UI. Content:
//   {"type": "ColliderButton", "Intractable": true, "onClick": [{"target": "@/Hud/Info:InfoPanel", "call":
//   "ShowInfo"}]}
class ColliderButton : public platform::Component {
public:
    SceneEvent onClick;

    bool Intractable() const { return _intractable; }
    void SetIntractable(bool intractable) { _intractable = intractable; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;
    void OnDisable() override { _pressed = false; }

private:
    bool Over(glm::vec2 screen) const;

    bool _intractable = true;
    bool _pressed = false; // the first finger went down on it and is still down
};
