#pragma once

#include "gun/SimpleIntractableGunPart.h"

#include <functional>
#include <vector>

namespace platform {
class AudioSource;
class ComponentRegistry;
class SceneObject;
} // namespace platform

class TapInteractionDetector;

// The launcher's external hammer: a tap turns it between resting (Normal) and cocked (Pressed). The
// launcher fires only with it cocked, and it falls back after every pull.
class RPGHammer : public SimpleIntractableGunPart {
public:
    enum class Mode { Normal = 0, Pressed = 1 };

    // Pose markers: 0 for Normal, 1 for Pressed.
    std::vector<platform::Ref<platform::SceneObject>> positionPoints;
    float speed = 1; // a turn takes 1 / speed seconds

    Mode CurrentMode() const { return _currentMode; }
    ::TapInteractionDetector* TapInteractionDetector() const { return _tapInteractionDetector; }

    // Clicks and turns the hammer to the mode's pose; the mode changes on arrival, then `onFinished`.
    void SetMode(Mode mode, std::function<void()> onFinished = {});
    void ToggleMode();

    static const char* ModeName(Mode mode);
    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    void Start() override;

private:
    static Mode Other(Mode mode) { return mode == Mode::Normal ? Mode::Pressed : Mode::Normal; }
    // The marker's rotation in the hammer's parent's axes, so the pose holds while the gun kicks.
    glm::quat LocalRotationOf(Mode mode) const;
    void Arrive(Mode mode);

    platform::Ref<platform::SceneObject> _touchableGO;
    platform::Ref<platform::AudioSource> _Hammer_attack;
    platform::Ref<platform::AudioSource> _HammerBack;
    Mode _currentMode = Mode::Normal;
    ::TapInteractionDetector* _tapInteractionDetector = nullptr;
    int _turning = 0; // turns under way; a quick second tap starts another
};
