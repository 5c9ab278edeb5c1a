/*
 * Turns the thumb's rotation into a hammer position from 0 at rest to 1 fully back, and catches
 * the hammer at `_lockNormalized`. Moves by the thumb and by the Return routine both go through
 * SetNormalized, which cocks the hammer, poses it and reports the move through HammerMoved. The
 * state runs from None to Locking to Locked, and UnLock takes it back to None; it decides how far
 * down the thumb can push the hammer and where it comes to rest when let go.
 */
#include "gun/RevolverHammerHolder.h"

#include "core/TransformDirection.h"
#include "interaction/AngularInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Positions near the ends at which the hammer clicks.
constexpr float AtRest = 0.01f;
constexpr float FullyBack = 0.9f;

void Play(const platform::Ref<platform::AudioSource>& source) {
    if (source) source->Play();
}

// The signed shorter turn from `from` to `to`, in (-180, 180].
float ShorterArc(float from, float to) {
    // fmod keeps the sign of its first argument, hence the added whole turn. From 350 to 10 it
    // gives -340, then 20; from 10 to 350 it gives 340, then -20.
    float difference = std::fmod(to - from, 360.f);
    if (difference < 0) difference += 360.f;
    return difference > 180.f ? difference - 360.f : difference;
}

} // namespace

RevolverHammerHolder::RevolverHammerHolder() = default;
RevolverHammerHolder::~RevolverHammerHolder() = default;

const char* RevolverHammerHolder::StateName(State state) {
    switch (state) {
    case State::None: return "None";
    case State::Locking: return "Locking";
    case State::Locked: return "Locked";
    }
    return "None";
}

void RevolverHammerHolder::Start() {
    auto& detector = MakeDetector<::AngularInteractionDetector>(_direction, _hammer.Get(),
                                                                &_hammer->Transform(), InteractionProvider());
    _angularInteractionDetector = &detector;
    detector.DetectRotate.Subscribe([this](float degrees) { OnRotate(degrees); });
    detector.SetEnableInteraction(EnableInteraction());
    AddInteractionDetector(&detector);
}

void RevolverHammerHolder::SetCurrentState(State state) {
    if (state == _currentState) return;
    _currentState = state;
    if (state == State::Locked) Engine().Journal().Record("HammerCocked", &Object());
    if (state == State::None) Engine().Journal().Record("HammerReleased", &Object());
}

void RevolverHammerHolder::OnDetectorInteractionStart(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionStart(detector);
    StopRoutine(_transformCoroutine);
    SetIsInTransition(true);
    // A pull let go short of the sear leaves the state at Locking, so the next pull carries on
    // with it; only None needs the change.
    if (_currentState == State::None) SetCurrentState(State::Locking);
}

void RevolverHammerHolder::OnDetectorInteractionEnd(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionEnd(detector);
    ReturnHandle();
}

void RevolverHammerHolder::OnRotate(float degrees) {
    const float travel = _minAndMaxLocalAngle.y - _minAndMaxLocalAngle.x;
    // The thumb cannot push a cocked hammer down past the sear. With angles 0 and 60, a turn of 15
    // degrees adds 0.25.
    const float lower = _currentState == State::Locked ? _lockNormalized : 0.f;
    SetNormalized(std::clamp(_normalized + degrees / travel, lower, 1.f));
}

void RevolverHammerHolder::SetNormalized(float value) {
    const float previous = _normalized;
    _normalized = value;
    // Only a pull cocks the hammer: after UnLock the state is None, so a hammer falling from 1
    // passes the sear without catching.
    if (_currentState == State::Locking && value >= _lockNormalized) {
        platform::Log().Info("Locked");
        SetCurrentState(State::Locked);
    }
    const float x = _minAndMaxLocalAngle.x;
    const float angle = x + ShorterArc(x, _minAndMaxLocalAngle.y) * std::clamp(value, 0.f, 1.f);
    platform::Transform& hammer = _hammer->Transform();
    glm::vec3 euler = hammer.LocalEulerAngles();
    euler.z = angle;
    hammer.SetLocalEulerAngles(euler);
    // Raised after the state and the pose are set, so listeners find both as they are after the
    // move; the old value tells them which way it went.
    HammerMoved.Raise(previous, value);
    if (previous > AtRest && value <= AtRest) Play(_hammerStartSound);
    if (previous < FullyBack && value >= FullyBack) Play(_hammerEndSound);
}

void RevolverHammerHolder::UnLock() {
    platform::Log().Info("UnLock:" + std::string(StateName(_currentState)) +
                         " Normalized:" + std::to_string(_normalized));
    if (_currentState != State::Locked) return;
    // The state must change first, because ReturnHandle picks its target from it: still Locked,
    // the hammer would go to the sear instead of falling to 0.
    SetCurrentState(State::None);
    ReturnHandle();
}

void RevolverHammerHolder::ReturnHandle() {
    platform::Log().Info("Return Handler");
    StopRoutine(_transformCoroutine);
    const float target = _currentState == State::Locked ? _lockNormalized : 0.f;
    SetIsInTransition(true);
    _transformCoroutine = StartRoutine(Return(target));
}

platform::Routine RevolverHammerHolder::Return(float target) {
    const bool cocked = target > 0;
    // Taken before the loop, which ends with the two equal. A hammer let go exactly at its target
    // thus makes no sound here.
    const bool moves = _normalized != target;
    while (_normalized != target) {
        const float step = ReturnSpeed * platform::Time::DeltaTime();
        const float difference = target - _normalized;
        SetNormalized(std::abs(difference) <= step ? target : _normalized + (difference > 0 ? step : -step));
        if (_normalized == target) break;
        co_await platform::NextFrame{};
    }
    // Home at the sear, or down on the frame.
    if (moves) Play(cocked ? _hammerStartSound : _hammerEndSound);
    // UnLock can start the fall while the thumb is still on the hammer; the transition then lasts
    // until the return that follows the release.
    if (!IsInInteraction()) SetIsInTransition(false);
}

void RevolverHammerHolder::LoadFields(platform::FieldReader& fields) {
    SimpleIntractableGunPart::LoadFields(fields);
    fields.Require("_hammer", _hammer);
    // x is the hammer's angle at position 0, y its angle at position 1.
    fields.Require("_minAndMaxLocalAngle", _minAndMaxLocalAngle);
    // The thumb's angle is divided by the hammer's swing.
    if (!(std::abs(_minAndMaxLocalAngle.y - _minAndMaxLocalAngle.x) >= 1.f))
        fields.Fail("_minAndMaxLocalAngle", "the hammer needs a swing of at least 1 degree");
    // At 0 the hammer would count as cocked at rest; at 1 or beyond it could never be cocked.
    fields.Require("_lockNormalized", _lockNormalized);
    // Written as a negated range so that NaN is refused too.
    if (!(_lockNormalized > 0 && _lockNormalized < 1))
        fields.Fail("_lockNormalized", "must lie above 0 and below 1");
    ReadTransformDirection(fields, "_direction", _direction);
    fields.Read("_hammerStartSound", _hammerStartSound);
    fields.Read("_hammerEndSound", _hammerEndSound);
}

void RevolverHammerHolder::Register(platform::ComponentRegistry& registry) {
    registry.Register<RevolverHammerHolder>(
        "RevolverHammerHolder",
        [](RevolverHammerHolder& hammer, platform::FieldReader& fields) { hammer.LoadFields(fields); });
}

void RevolverHammerHolder::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["Normalized"] = _normalized;
    state["LockNormalized"] = _lockNormalized;
    state["CurrentState"] = StateName(_currentState);
}
