#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
class Renderer;
} // namespace platform

class InputController;

// On a desktop, the part a click would take glows faintly while the mouse hovers over it, so a player
// sees what can be grabbed before pressing. Nothing glows while a button is held or a finger is down, or on
// a touch screen. Content (beside the scene's input controller): {"type": "HoverHighlight"}
class HoverHighlight : public platform::Component {
public:
    // The object whose part glows now, or null.
    platform::SceneObject* Lit() const { return _lit.Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Light(platform::SceneObject* object);

    platform::Ref<platform::SceneObject> _lit;
    std::vector<platform::Ref<platform::Renderer>> _glowing;
};
