#pragma once

#include "gun/SimpleIntractableGunPart.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform {
class AudioSource;
class ComponentRegistry;
class SceneObject;
} // namespace platform

class TapInteractionDetector;

// Which modes a safety switch has: all three, or Lock and one firing mode.
enum class SwitchType { SingleAndContinues = 0, Single = 1, Continues = 2 };

// The fire selector, tapped to step through its modes. A step is a turn of the switch, and the mode
// changes only when the switch has arrived: until then the gun keeps reading the old one.
class SafetySwitch : public SimpleIntractableGunPart {
public:
    enum class SafetyMode { Lock = 0, Continues = 1, Single = 2 };

    platform::Event<SafetyMode> SafetyModeChanged;

    // Pose markers by index: 0 Lock, 1 Continues (or the only firing mode), 2 Single.
    std::vector<platform::Ref<platform::SceneObject>> positionPoints;
    float speed = 1; // a full turn takes 1 / speed seconds

    SafetyMode CurrentSafetyMode() const { return _currentSafetyMode; }
    void SetCurrentSafetyMode(SafetyMode mode);
    ::SwitchType SwitchType() const { return _switchType; }
    void SetSwitchType(::SwitchType type) { _switchType = type; }
    ::TapInteractionDetector* TapInteractionDetector() const { return _tapInteractionDetector; }

    // The world rotation of the mode's marker; a mode without one is an error.
    glm::quat GetRotationForMode(SafetyMode mode) const;
    // Turns the switch to the mode's pose; on arrival the mode changes, then `onFinished`.
    void SetMode(SafetyMode mode, std::function<void()> onFinished = {});
    // Clicks and steps to the next mode. With a callback, reaching Lock or Single also turns the way a
    // three-position switch goes on from Continues.
    void MoveToNextMode(std::function<void(SafetyMode)> onFinished = {});
    // The mode a step from `mode` leads to.
    SafetyMode NextMode(SafetyMode mode) const;

    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    // Content checks: a marker per mode, a speed that moves the switch, a default mode it has.
    void CheckModes(platform::FieldReader& fields) const;

    void Start() override;

private:
    ::SwitchType _switchType = ::SwitchType::SingleAndContinues;
    platform::Ref<platform::SceneObject> _touchableGO;
    SafetyMode _defaultSafetyMode = SafetyMode::Lock;
    ::TapInteractionDetector* _tapInteractionDetector = nullptr;
    bool _clockDirection = true;
    SafetyMode _currentSafetyMode = SafetyMode::Lock;
    platform::Ref<platform::AudioSource> _audio;
};
