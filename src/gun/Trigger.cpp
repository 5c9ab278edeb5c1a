/*
 * Moves the trigger blade between 0 at rest and 1 fully pulled, and reports when it crosses the
 * activation point. Finger drags and the spring-back coroutine both go through the virtual
 * SetNormalized, so sounds, events and activation behave alike for either. That call requires the
 * part to be in transition, which SetLockTransition arranges: touch turns it on, and it stays on
 * through the spring-back until the blade is at rest.
 */
#include "gun/Trigger.h"

#include "core/GameSettings.h"
#include "core/SimpleCoroutine.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Positions near the ends at which the blade clicks.
constexpr float PulledThrough = 0.95f;
constexpr float BackAtRest = 0.05f;

} // namespace

void Trigger::Init() {
    // The delta needs the handle's transform before the detector can feed it moves. _handle is
    // used unchecked because LoadFields requires it.
    _handleTransformDelta.SetTransform(&_handle->Transform());
    AddDeltaDetector(
        _handleTransformDelta, *_handle, [this](float change) { SetNormalized(Normalized() + change); },
        _linearInteractionDetector, _angularInteractionDetector);
    _initilized = true;
}

void Trigger::SetNormalized(float value) {
    if (!IsInTransition()) throw platform::Error("Cannot Change if not in transition");
    const float previous = Normalized();
    value = std::clamp(value, 0.f, 1.f);
    _handleTransformDelta.SetNormalized(value);
    _normalized = value;

    // The click needs an upward crossing: 0.9 to 0.97 plays it, 0.96 to 1 does not.
    if (previous < PulledThrough && previous < value && value >= PulledThrough && _triggerActivateSound) {
        _triggerActivateSound->Stop();
        _triggerActivateSound->Play();
    }
    if (previous > BackAtRest && previous > value && value <= BackAtRest && _triggerDeActivateSound)
        _triggerDeActivateSound->Play();

    // HandleMoved goes out before activation is updated, so its listeners still see the previous
    // IsActivated.
    HandleMoved.Raise(previous, value);
    // The same point serves both ways: with activation at 0.6, reaching 0.6 activates and falling
    // to 0.59 deactivates.
    SetIsActivated(value >= activateNormalized);
}

void Trigger::SetIsActivated(bool activated) {
    if (activated == _isActivated) return;
    _isActivated = activated;
    Engine().Journal().Record("ActivateStateChanged", &Object(), {{"activated", activated}});
    ActivateStateChanged.Raise(activated);
}

void Trigger::SetLockTransition(bool lock) {
    _lockTransition = lock;
    if (lock) {
        // Transition comes on before any drag arrives, since SetNormalized throws without it.
        SetIsInTransition(true);
        if (_triggerCoroutine) _triggerCoroutine->StopCoroutineManually();
        _triggerCoroutine = nullptr;
        return;
    }
    // A spring-back already under way is stopped first, so two coroutines never move the blade at
    // once.
    if (_triggerCoroutine) _triggerCoroutine->StopCoroutineManually();
    SimpleCoroutine& spring = SimpleCoroutine::Create(&Object(), true);
    _triggerCoroutine = &spring;
    // Starts from wherever the blade was let go; at speed 8, a full pull takes 0.125 seconds of
    // the coroutine's time to return.
    spring.MoveTowards(
        Normalized(), 0.f, [this](float value) { SetNormalized(value); },
        [this] {
            _triggerCoroutine = nullptr;
            // Leaving transition waits for the end of the spring-back, because each of its steps
            // calls SetNormalized.
            SetIsInTransition(false);
        },
        SpringBackSpeed);
}

void Trigger::OnDetectorInteractionStart(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionStart(detector);
    // The base calls this hook before it marks the part as in interaction, so InteractionStart
    // listeners find the trigger already in transition.
    SetLockTransition(true);
    platform::Time::SetTimeScale(GameSettings::SimulationSpeed());
}

void Trigger::OnDetectorInteractionEnd(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionEnd(detector);
    SetLockTransition(false);
    platform::Time::SetTimeScale(1);
}

void Trigger::LoadFields(platform::FieldReader& fields) {
    SimpleIntractableGunPart::LoadFields(fields);
    fields.Require("_handle", _handle);
    fields.RequireRecord("_handleTransformDelta", [this](platform::FieldReader& record) {
        _handleTransformDelta.ReadFields(record);
        _handleTransformDelta.RequireTravel(record);
    });
    // At 0 the trigger would count as pulled at rest and never reset.
    fields.Require("activateNormalized", activateNormalized);
    // Above 1 the point could not be reached, as SetNormalized clamps to 1. Writing the test
    // negated also rejects NaN.
    if (!(activateNormalized > 0 && activateNormalized <= 1))
        fields.Fail("activateNormalized", "must lie above 0 and at most 1");
    fields.Read("_triggerActivateSound", _triggerActivateSound);
    fields.Read("_triggerDeActivateSound", _triggerDeActivateSound);
}

void Trigger::Register(platform::ComponentRegistry& registry) {
    registry.Register<Trigger>(
        "Trigger", [](Trigger& trigger, platform::FieldReader& fields) { trigger.LoadFields(fields); });
}

void Trigger::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["Normalized"] = Normalized();
    state["IsActivated"] = _isActivated;
    state["LockTransition"] = _lockTransition;
}
