#pragma once

#include "gun/SimpleIntractableGunPart.h"

#include <array>
#include <glm/glm.hpp>

namespace platform {
class AudioSource;
class ComponentRegistry;
class SceneObject;
} // namespace platform

class TapInteractionDetector;

// The hinged dust cover over the AR-type rifle's ejection port. Any movement of the bolt springs it open
// (the gun tells it); nothing in the action closes it again. The player closes it by hand: a tap on the
// open cover shuts it, a tap on a shut one does nothing (a real cover cannot be pushed open from outside).
class AmericanRiffleBulletGate : public SimpleIntractableGunPart {
public:
    // The cover's local Euler angles: entry 0 open, entry 1 closed.
    static constexpr int OpenAngles = 0;
    static constexpr int ClosedAngles = 1;

    bool Open() const { return _open; }
    // The cover takes the matching angles; setting the value it has does nothing.
    void SetOpen(bool open);
    ::TapInteractionDetector* TapInteractionDetector() const { return _tapInteractionDetector; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    // What a tap does to the cover; the one place that decides it.
    void OnTapped();
    void ApplyAngles();

    platform::Ref<platform::SceneObject> _gateHandle;
    std::array<glm::vec3, 2> _openAndCloseEulerAngle{glm::vec3(0.f), glm::vec3(0.f)};
    platform::Ref<platform::SceneObject> _touchableGO;
    platform::Ref<platform::AudioSource> _openSound;
    platform::Ref<platform::AudioSource> _closeSound;
    ::TapInteractionDetector* _tapInteractionDetector = nullptr;
    // Unset until the first frame, when the cover is shut.
    bool _open = false;
    bool _openSet = false;
};
