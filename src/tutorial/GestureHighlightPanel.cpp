#include "tutorial/GestureHighlightPanel.h"

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* IsPressedParameter = "IsPressed";
// A sweep this close to the screen's horizontal keeps the hand upright; steeper ones tilt it.
constexpr float UprightWithinDegrees = 45.f;
constexpr float TiltedHandAngle = 20.f;

} // namespace

void GestureHighlightPanel::SetTargetPosition(glm::vec3 position) {
    _targetPosition = position;
    RestartIfShowing();
}

void GestureHighlightPanel::SetGestureDirection(glm::vec3 direction) {
    _gestureDirection = direction;
    RestartIfShowing();
}

void GestureHighlightPanel::SetIsTap(bool tap) {
    _isTap = tap;
    RestartIfShowing();
}

void GestureHighlightPanel::SetGestureDistance(float distance) {
    _gestureDistance = distance;
    RestartIfShowing();
}

float GestureHighlightPanel::HandAngle() const {
    return _hand ? _hand->Transform().LocalEulerAngles().z : 0.f;
}

void GestureHighlightPanel::SetHandAngle(float degrees) {
    if (platform::RectTransform* hand = _hand.Get())
        hand->Transform().SetLocalEulerAngles({0.f, 0.f, degrees});
}

bool GestureHighlightPanel::HandPressed() const { return _pressed; }

void GestureHighlightPanel::SetIsHandPressed(bool pressed) {
    _pressed = pressed;
    if (platform::Animator* animator = _handAnimator.Get()) animator->SetBool(IsPressedParameter, pressed);
}

glm::vec2 GestureHighlightPanel::HandScreenPosition() const {
    const platform::RectTransform* hand = _hand.Get();
    if (!hand) return glm::vec2(0.f);
    const platform::UiPlacement placement = platform::PlaceUi(hand->Object());
    return placement.ToScreen(glm::vec2(0.f));
}

platform::Camera* GestureHighlightPanel::Camera() const { return platform::Camera::Main(); }

void GestureHighlightPanel::Show(bool animate, std::function<void()> completed) {
    ShowHidable::Show(animate, std::move(completed));
    Restart();
}

void GestureHighlightPanel::OnDisable() {
    ShowHidable::OnDisable();
    SetIsHandPressed(false);
}

float GestureHighlightPanel::MovementSpeed(float at) const {
    if (_movementCurve.empty()) return 1.f;
    if (at <= _movementCurve.front().x) return _movementCurve.front().y;
    for (std::size_t i = 1; i < _movementCurve.size(); ++i) {
        const glm::vec2 a = _movementCurve[i - 1];
        const glm::vec2 b = _movementCurve[i];
        if (at <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (at - a.x) / (b.x - a.x) : b.y;
    }
    return _movementCurve.back().y;
}

void GestureHighlightPanel::RestartIfShowing() {
    if (Showing()) Restart();
}

void GestureHighlightPanel::Restart() {
    StopRoutine(_gesture);
    if (!Object().ActiveInHierarchy()) return;
    _gesture = StartRoutine(_isTap ? TapRoutine() : SweepRoutine());
}

glm::vec2 GestureHighlightPanel::ScreenOf(glm::vec3 world) const {
    const platform::Camera* camera = Camera();
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
}

void GestureHighlightPanel::PutHandAt(glm::vec2 screen) {
    platform::RectTransform* hand = _hand.Get();
    if (!hand || !hand->Object().Parent()) return;
    const platform::UiPlacement parent = platform::PlaceUi(*hand->Object().Parent());
    hand->SetAnchorMin({0.5f, 0.5f});
    hand->SetAnchorMax({0.5f, 0.5f});
    hand->SetAnchoredPosition(parent.ToLocal(screen) - parent.rect.Center());
}

platform::Routine GestureHighlightPanel::TapRoutine() {
    SetHandAngle(0.f);
    SetIsHandPressed(false);
    PutHandAt(ScreenOf(_targetPosition));
    co_await platform::Seconds{0.1f};
    SetIsHandPressed(true);
    co_await platform::Seconds{0.5f};
    SetIsHandPressed(false);
    co_await platform::Seconds{0.2f};
    co_await platform::Seconds{0.1f};
    while (true) {
        SetIsHandPressed(true);
        co_await platform::Seconds{0.5f};
        SetIsHandPressed(false);
        co_await platform::Seconds{0.3f};
    }
}

platform::Routine GestureHighlightPanel::SweepRoutine() {
    const glm::vec3 direction = _gestureDirection;
    const float length = glm::length(direction);
    const float degrees =
        length > 0 ? glm::degrees(std::acos(std::clamp(direction.x / length, -1.f, 1.f))) : 0.f;
    SetHandAngle(degrees < UprightWithinDegrees || degrees > 180.f - UprightWithinDegrees ? 0.f
                                                                                          : TiltedHandAngle);
    SetIsHandPressed(false);
    const glm::vec2 start = ScreenOf(_targetPosition);
    const glm::vec2 end = ScreenOf(_targetPosition + direction * _gestureDistance);
    while (true) {
        PutHandAt(start);
        co_await platform::Seconds{0.2f};
        SetIsHandPressed(true);
        for (float way = 0; way < 1.f;) {
            way = std::min(1.f, way + std::max(MovementSpeed(way), 0.05f) * platform::Time::DeltaTime());
            PutHandAt(start + (end - start) * way);
            co_await platform::NextFrame{};
        }
        co_await platform::Seconds{0.1f};
        SetIsHandPressed(false);
        co_await platform::Seconds{0.2f};
    }
}

void GestureHighlightPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["TargetPosition"] = {_targetPosition.x, _targetPosition.y, _targetPosition.z};
    state["GestureDirection"] = {_gestureDirection.x, _gestureDirection.y, _gestureDirection.z};
    state["IsTap"] = _isTap;
    state["GestureDistance"] = _gestureDistance;
    state["HandAngle"] = HandAngle();
    state["IsHandPressed"] = _pressed;
}

void GestureHighlightPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<GestureHighlightPanel>("GestureHighlightPanel",
                                             [](GestureHighlightPanel& panel, platform::FieldReader& fields) {
                                                 panel.LoadFields(fields);
                                                 fields.Require("_hand", panel._hand);
                                                 fields.Read("_handAnimator", panel._handAnimator);
                                                 fields.Read("_movementCurve", panel._movementCurve);
                                             });
}
