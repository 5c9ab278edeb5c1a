#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
class Renderer;
} // namespace platform

class Gun;
class SimulatorStage;

// A phone has no pointer hovering over the parts, so on the game's first run the parts of the gun on the
// bench that a finger can take glow gently, in a slow pulse, until the player first takes one. That grab
// is stored: the glow never comes back. While a mouse hovers over the window the hover highlight shows
// what can be grabbed instead. Content, beside the stage:
//   {"type": "FirstRunGlow", "stage": "@/Stage:SimulatorStage"}
class FirstRunGlow : public platform::Component {
public:
    // The stored mark of the first grab.
    static constexpr const char* FirstGrabKey = "FirstGrabDone";
    // Seconds of one pulse, and the strongest glow of it.
    static constexpr float Period = 1.6f;
    static constexpr float MostGlow = 0.6f;

    static bool FirstGrabDone();
    // Glowing now.
    bool Glowing() const { return !_glowing.empty(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Before the hover highlight's late update, which then lights the part under the pointer.
    void Update() override;

private:
    void OnDragStart(platform::SceneObject* object);
    void Light(const ::Gun* gun);
    void Unlight();

    platform::Ref<SimulatorStage> _stage;
    platform::Ref<::Gun> _litGun;
    std::vector<platform::Ref<platform::Renderer>> _glowing;
    float _time = 0;
    platform::Subscription _dragStart;
};
