#pragma once

#include "gun/SimpleIntractableGunPart.h"
#include "interaction/TransformDelta.h"

#include <memory>

namespace platform {
class AudioSource;
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

class AngularInteractionDetector;
class LinearInteractionDetector;
class SimpleCoroutine;

// The trigger blade, pulled by dragging along a line or about a pivot. Passing its activation point
// tells the gun to fire; let go, it springs back. While the finger is on it the whole game runs at the
// simulation speed, so the shots that follow the pull play in slow motion.
class Trigger : public SimpleIntractableGunPart {
public:
    static constexpr float SpringBackSpeed = 8; // normalized units per second

    platform::Event<float, float> HandleMoved; // previous, new
    platform::Event<bool> ActivateStateChanged;

    float ActivateNormalized() const { return activateNormalized; }
    void SetActivateNormalized(float normalized) { activateNormalized = normalized; }
    bool IsActivated() const { return _isActivated; }

    virtual float Normalized() const { return _normalized; }
    // Poses the blade, clicks when pulled through or back at rest, raises HandleMoved and follows the
    // activation point. Only while the part is in transition.
    virtual void SetNormalized(float value);

    // The finger holds the trigger: true puts it in transition and stops a spring-back; false springs it
    // back to rest, where it leaves transition.
    bool LockTransition() const { return _lockTransition; }
    void SetLockTransition(bool lock);

    // Creates the trigger's detector; runs before the first frame.
    virtual void Init();
    bool Initilized() const { return _initilized; }
    ::AngularInteractionDetector* AngularInteractionDetector() const { return _angularInteractionDetector; }
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }

    TransformDelta& HandleTransformDelta() { return _handleTransformDelta; }
    platform::SceneObject* Handle() const { return _handle.Get(); }

    // The trigger's own fields; TriggerWithSafty's loader calls it too.
    void LoadFields(platform::FieldReader& fields);
    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    void Start() override { Init(); }
    void OnDetectorInteractionStart(InteractionDetector* detector) override;
    void OnDetectorInteractionEnd(InteractionDetector* detector) override;
    void SetIsActivated(bool activated);

    float activateNormalized = 0;

private:
    platform::Ref<platform::SceneObject> _handle;
    TransformDelta _handleTransformDelta;
    platform::Ref<platform::AudioSource> _triggerActivateSound;
    platform::Ref<platform::AudioSource> _triggerDeActivateSound;
    bool _isActivated = false;
    float _normalized = 0;
    bool _lockTransition = false;
    platform::Ref<SimpleCoroutine> _triggerCoroutine;
    bool _initilized = false;
    ::AngularInteractionDetector* _angularInteractionDetector = nullptr;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
};
