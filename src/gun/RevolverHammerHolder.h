#pragma once

#include "core/TransformDirection.h"
#include "gun/SimpleIntractableGunPart.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>

namespace platform {
class AudioSource;
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

class AngularInteractionDetector;

// The revolver's hammer. The thumb draws it back about its pin; past the lock point it stays cocked
// (single action), and the trigger pull of the gun drags it along on its own (double action). Let go
// short of the lock point, or released by a shot, it falls back to rest.
class RevolverHammerHolder : public SimpleIntractableGunPart {
public:
    // None: free; Locking: being drawn back; Locked: cocked.
    enum class State { None = 0, Locking = 1, Locked = 2 };
    static constexpr float ReturnSpeed = 50; // normalized units per second

    RevolverHammerHolder();
    ~RevolverHammerHolder() override;

    // Raised on every change of Normalized, with the previous and the new value.
    platform::Event<float, float> HammerMoved;

    float Normalized() const { return _normalized; }
    // Poses the hammer, cocks it when it is being drawn back and reaches the lock point, raises
    // HammerMoved and clicks near the ends.
    void SetNormalized(float value);
    float LockNormalized() const { return _lockNormalized; }
    State CurrentState() const { return _currentState; }
    void SetCurrentState(State state);
    ::AngularInteractionDetector* AngularInteractionDetector() const { return _angularInteractionDetector; }
    platform::SceneObject* Hammer() const { return _hammer.Get(); }

    // A cocked hammer falls.
    void UnLock();
    // Moves the hammer to the cocked position when it is cocked, else to rest.
    void ReturnHandle();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);
    static const char* StateName(State state);

protected:
    void Start() override;
    void OnDetectorInteractionStart(InteractionDetector* detector) override;
    void OnDetectorInteractionEnd(InteractionDetector* detector) override;

private:
    void OnRotate(float degrees);
    platform::Routine Return(float target);
    void LoadFields(platform::FieldReader& fields);

    platform::Ref<platform::SceneObject> _hammer;
    glm::vec2 _minAndMaxLocalAngle{0.f};
    float _lockNormalized = 0;
    TransformDirection _direction = TransformDirection::Right;
    platform::Ref<platform::AudioSource> _hammerStartSound;
    platform::Ref<platform::AudioSource> _hammerEndSound;
    ::AngularInteractionDetector* _angularInteractionDetector = nullptr;
    float _normalized = 0;
    platform::RoutineHandle _transformCoroutine;
    State _currentState = State::None;
};
