#pragma once

#include "gun/SimpleIntractableGunPart.h"

namespace platform {
class ComponentRegistry;
class SceneObject;
} // namespace platform

class TapInteractionDetector;

// A light on the gun, switched on and off by taps; its button shows while the light is off.
class FlashLight : public SimpleIntractableGunPart {
public:
    bool ActiveLight() const;
    void SetActiveLight(bool active);

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    platform::Ref<platform::SceneObject> _touchGo;
    platform::Ref<platform::SceneObject> _button;
    platform::Ref<platform::SceneObject> _light;
};
