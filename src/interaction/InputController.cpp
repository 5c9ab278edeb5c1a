/*
 * Runs a three-state gesture machine on the frame's touches and watches the accelerometer for
 * jolts. UpdateGesture picks the state and raises the steps within a gesture, while
 * SetCurrentState raises the end of the old gesture before the start of the new one. ObjectAt
 * finds the part for a starting drag and also answers callers that only want to know what a press
 * would take.
 */
#include "interaction/InputController.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"

#include <algorithm>
#include <nlohmann/json.hpp>

InputController* InputController::Instance() { return _instance.Get().Get(); }

InputController::State InputController::GetCurrentState() {
    InputController* controller = Instance();
    return controller ? controller->CurrentState() : State::None;
}

void InputController::Awake() { _instance.Get().Reset(this); }

void InputController::Start() {
    _mCamera.Reset(platform::Camera::Main());
    // DetectShake compares squared lengths, which saves a square root: a threshold of 1.5 becomes
    // 2.25.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Starting the filter at the present reading keeps gravity from counting as a jolt in the
    // first frames.
    lowPassValue = Engine().Input().Acceleration();
}

void InputController::Update() {
    const platform::Input& input = Engine().Input();
    UpdateGesture(input);
    DetectShake(input);
}

void InputController::OnDisable() { SetCurrentState(State::None); }

void InputController::UpdateGesture(const platform::Input& input) {
    // The count is tested first, so GetTouch(0) is asked for only when there is a touch.
    const int count = input.TouchCount();
    // No finger, a finger on an on-screen control: whatever was going on has ended.
    if (count == 0 || input.IsOverUi(input.GetTouch(0))) {
        SetCurrentState(State::None);
        return;
    }
    if (count == 2) {
        const float distance = glm::distance(input.GetTouch(0).position, input.GetTouch(1).position);
        // Steps are relative to the starting distance: with a base of 200 pixels, going from 220
        // to 250 raises 30 / 200 = 0.15.
        if (_currentState == State::Zoom) {
            // Fingers that began on the same pixel have no base to compare with.
            Zoom.Raise(_zoomBaseDistance > 0 ? (distance - _zoomLastDistance) / _zoomBaseDistance : 0.f);
            _zoomLastDistance = distance;
        } else {
            // The first frame of a pinch only sets the base, before ZoomStart is raised; Zoom
            // steps follow from the next frame.
            _zoomBaseDistance = _zoomLastDistance = distance;
            SetCurrentState(State::Zoom);
        }
        return;
    }
    // Further fingers leave the current gesture open but raise no steps for it.
    if (count > 2) return;

    const platform::Touch& touch = input.GetTouch(0);
    if (_currentState != State::Drag) {
        // Lifting one finger of a pinch keeps the zoom until a new touch begins.
        if (touch.phase == platform::TouchPhase::Began)
            SetCurrentState(State::Drag);
        else
            _draggingVelocity = glm::vec2(0.f);
        return;
    }
    // An ending touch keeps the velocity of the last move for DragEnd, while a stationary frame
    // zeroes it, so a finger that rests before lifting reports no speed.
    switch (touch.phase) {
    case platform::TouchPhase::Ended:
    case platform::TouchPhase::Canceled: SetCurrentState(State::None); break;
    case platform::TouchPhase::Moved:
        _draggingVelocity = touch.deltaTime > 0 ? touch.deltaPosition / touch.deltaTime : glm::vec2(0.f);
        _drag.Raise(touch.deltaPosition);
        break;
    case platform::TouchPhase::Stationary:
    case platform::TouchPhase::Began: _draggingVelocity = glm::vec2(0.f); break;
    }
}

void InputController::DetectShake(const platform::Input& input) {
    const glm::vec3 acceleration = input.Acceleration();
    // With the default factor each frame closes 1/60 of the gap, so a steady pull such as gravity
    // settles into the filtered value and only quick changes remain in the jolt.
    lowPassValue += (acceleration - lowPassValue) * std::clamp(lowPassFilterFactor, 0.f, 1.f);
    const glm::vec3 jolt = acceleration - lowPassValue;
    if (glm::dot(jolt, jolt) >= shakeDetectionThreshold) ShakeDetected().Raise();
}

void InputController::SetCurrentState(State state) {
    if (state == _currentState) return;
    const State previous = _currentState;
    // Stored before any event is raised, so listeners already see the new state and a nested call
    // for the same state returns at once.
    _currentState = state;

    if (previous == State::Zoom)
        _zoomEnd.Raise();
    else if (previous == State::Drag)
        _dragEnd.Raise(_draggingVelocity);

    if (state == State::Zoom) _zoomStart.Raise();
    // The touched object is looked up once, when the drag begins.
    if (state == State::Drag) _dragStart.Raise(ObjectUnderPointer());
}

platform::SceneObject* InputController::ObjectUnderPointer() const {
    return ObjectAt(Engine().Input().PointerPosition());
}

platform::SceneObject* InputController::ObjectAt(glm::vec2 screen) const {
    platform::Camera* camera = _mCamera.Get();
    if (!camera) return nullptr;
    const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.f));
    platform::Physics2D& physics = Engine().Physics2D();
    platform::Collider2D* collider = physics.OverlapPoint(glm::vec2(world));
    if (!collider) {
        const float screenHeight = static_cast<float>(std::max(1, Engine().ScreenSize().y));
        // On a screen 720 pixels high the reach is 24 pixels, on one 1440 high it is 48.
        const float reach = 0.5f * FingertipPixels * screenHeight / ReferenceScreenHeight;
        // A second point, that many pixels to the side, turns the reach into a world distance.
        const glm::vec3 aside = camera->ScreenToWorldPoint(glm::vec3(screen + glm::vec2(reach, 0.f), 0.f));
        collider = physics.NearestWithin(glm::vec2(world), glm::length(glm::vec2(aside - world)));
    }
    return collider ? &collider->Object() : nullptr;
}

void InputController::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    // Indexed by the enum's value, so the order must match State.
    static constexpr const char* names[] = {"None", "Drag", "Zoom"};
    state["currentState"] = names[static_cast<int>(_currentState)];
    state["draggingVelocity"] = {_draggingVelocity.x, _draggingVelocity.y};
}
