#pragma once

#include "app/ShowHidable.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Animator;
class Camera;
class ComponentRegistry;
class RectTransform;
} // namespace platform

// An animated hand that shows what to do at a place in the world: it taps there again and again, or
// presses there and sweeps along a direction. Its "IsPressed" state machine parameter shows the press. The
// hand's tip is its rectangle's pivot. Content:
//   {"type": "GestureHighlightPanel", "anim": "@:Animator", "_hand": "@Hand:RectTransform",
//    "_handAnimator": "@Hand:Animator", "_movementCurve": [[0, 0.6], [0.5, 1.6], [1, 0.6]]}
class GestureHighlightPanel : public ShowHidable {
public:
    static constexpr float DEFAULT_GESTURE_DISTANCE = 2.f;

    glm::vec3 TargetPosition() const { return _targetPosition; }
    void SetTargetPosition(glm::vec3 position);
    glm::vec3 GestureDirection() const { return _gestureDirection; }
    void SetGestureDirection(glm::vec3 direction);
    bool IsTap() const { return _isTap; }
    void SetIsTap(bool tap);
    float GestureDistance() const { return _gestureDistance; }
    void SetGestureDistance(float distance);

    // The hand's tilt about the screen's normal, in degrees.
    float HandAngle() const;
    void SetHandAngle(float degrees);
    bool HandPressed() const;
    void SetIsHandPressed(bool pressed);
    // Where the hand's tip is on the screen, in pixels.
    glm::vec2 HandScreenPosition() const;
    platform::Camera* Camera() const;

    // Shows and starts the gesture over.
    void Show(bool animate, std::function<void()> completed) override;

    // The sweep's speed at a point of its way (0 start, 1 end), in ways per second.
    float MovementSpeed(float at) const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDisable() override;

private:
    void RestartIfShowing();
    void Restart();
    platform::Routine TapRoutine();
    platform::Routine SweepRoutine();
    glm::vec2 ScreenOf(glm::vec3 world) const;
    void PutHandAt(glm::vec2 screen);

    platform::Ref<platform::RectTransform> _hand;
    platform::Ref<platform::Animator> _handAnimator;
    std::vector<glm::vec2> _movementCurve; // [at, speed] keys
    glm::vec3 _targetPosition{0.f};
    glm::vec3 _gestureDirection{0.f};
    bool _isTap = false;
    float _gestureDistance = DEFAULT_GESTURE_DISTANCE;
    bool _pressed = false;
    platform::RoutineHandle _gesture;
};
