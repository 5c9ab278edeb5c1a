#pragma once

#include "core/ClassWide.h"
#include "interaction/IInteractionProvider.h"
#include "platform/Component.h"
#include "platform/Event.h"

#include <glm/glm.hpp>

namespace platform {
class Camera;
class Input;
} // namespace platform

// Turns the device's touches into the simulator's gestures: a one-finger drag that starts on the touched
// object, a two-finger zoom, and a shake of the device. Touches on on-screen controls never drive gun
// parts and end any gesture under way. The scene's controller is the class-wide Instance.
class InputController : public platform::Component, public IInteractionProvider {
public:
    enum class State { None = 0, Drag = 1, Zoom = 2 };

    // The shake filter's constants: the accelerometer is taken as sampled at 60 Hz, filtered over one
    // second, and a jolt of 1 g against the filtered value counts as a shake.
    static constexpr float accelerometerUpdateInterval = 1.f / 60.f;
    static constexpr float lowPassKernelWidthInSeconds = 1.f;

    // A finger's touch on the reference 1280x720 screen, in pixels: a touch that misses every part but lands
    // within half of it from one takes the nearest part, so every part can be grabbed by a fingertip however
    // thin it is drawn. It grows with the screen's height, as the interface does.
    static constexpr float FingertipPixels = 48.f;
    static constexpr float ReferenceScreenHeight = 720.f;

    // The controller created last (null once it is gone or the engine has ended).
    static InputController* Instance();
    // The state of Instance (None without a controller).
    static State GetCurrentState();
    // Raised in every frame in which the device is being shaken; listeners decide what repeats mean.
    // Emptied when the engine ends.
    static platform::Event<>& ShakeDetected() { return _shakeDetected.Get(); }

    platform::Event<platform::SceneObject*>& DragStart() override { return _dragStart; }
    platform::Event<glm::vec2>& DragEnd() override { return _dragEnd; }
    platform::Event<glm::vec2>& Drag() override { return _drag; }
    platform::Event<>& ZoomStart() override { return _zoomStart; }
    platform::Event<>& ZoomEnd() override { return _zoomEnd; }
    // Per frame of a two-finger gesture: the change of the finger distance relative to the distance the
    // gesture began with.
    platform::Event<float> Zoom;

    State CurrentState() const { return _currentState; }
    // Changing the state ends the old gesture and begins the new one, raising their events.
    void SetCurrentState(State state);
    // The part a finger put down at this screen point would take: the one under it, or else the nearest
    // within half a fingertip; null when there is none.
    platform::SceneObject* ObjectAt(glm::vec2 screen) const;
    // Finger velocity of the current drag, screen pixels per second.
    glm::vec2 DraggingVelocity() const { return _draggingVelocity; }

    // Squared once the controller has started.
    float shakeDetectionThreshold = 1.f;
    float lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    glm::vec3 lowPassValue{0.f};

    void WriteState(nlohmann::json& state) const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    // A controller that stops (disabled, deactivated or destroyed) ends the gesture under way, so that
    // no part is left held by a finger that is no longer heard.
    void OnDisable() override;

private:
    void UpdateGesture(const platform::Input& input);
    void DetectShake(const platform::Input& input);
    platform::SceneObject* ObjectUnderPointer() const;

    static inline ClassWide<platform::Ref<InputController>> _instance;
    static inline ClassWide<platform::Event<>> _shakeDetected;

    platform::Event<platform::SceneObject*> _dragStart;
    platform::Event<glm::vec2> _dragEnd;
    platform::Event<glm::vec2> _drag;
    platform::Event<> _zoomStart;
    platform::Event<> _zoomEnd;

    glm::vec2 _draggingVelocity{0.f};
    State _currentState = State::None;
    float _zoomBaseDistance = 0;
    float _zoomLastDistance = 0;
    platform::Ref<platform::Camera> _mCamera;
};
