#pragma once

#include "gun/SimpleIntractableGunPart.h"
#include "interaction/TransformDelta.h"

namespace platform {
class AudioSource;
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

class AngularInteractionDetector;
class LinearInteractionDetector;

// A lever or cover the finger moves between two poses; it stays where it is left. An optional button is
// shown pressed while the handle is held.
class Handle : public SimpleIntractableGunPart {
public:
    platform::Event<float> HandleMoved;

    virtual float Normalized() const { return _normalized; }
    // Poses the handle (only while in transition), clicks at the ends while held, raises HandleMoved.
    virtual void SetNormalized(float value);

    ::AngularInteractionDetector* AngularInteractionDetector() const { return _angularInteractionDetector; }
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }
    TransformDelta& HandleTransformDelta() { return _handleTransformDelta; }
    bool HaveButton() const { return _haveButton; }

    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    void Start() override;
    void OnDetectorInteractionStart(InteractionDetector* detector) override;
    void OnDetectorInteractionEnd(InteractionDetector* detector) override;

private:
    void PressButton(float pressed);

    platform::Ref<platform::SceneObject> _handle;
    TransformDelta _handleTransformDelta;
    bool _haveButton = false;
    platform::Ref<platform::SceneObject> _button;
    TransformDelta _buttonTransformDelta;
    platform::Ref<platform::AudioSource> _soundStart;
    platform::Ref<platform::AudioSource> _soundEnd;
    float _normalized = 0;
    ::AngularInteractionDetector* _angularInteractionDetector = nullptr;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
};
