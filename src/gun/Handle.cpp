/*
 * Turns the finger's movement into a handle position from 0 to 1. Start connects a detector whose
 * changes are added to the current position through SetNormalized, which poses the object, plays
 * the end sounds and raises HandleMoved. The detector's start and end callbacks open and close the
 * transition, and outside it SetNormalized throws.
 */
#include "gun/Handle.h"

#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr float AtEnd = 0.95f;
constexpr float AtStart = 0.05f;

} // namespace

void Handle::Start() {
    // The transforms are set before the detector is added, because its changes are applied through
    // them.
    _handleTransformDelta.SetTransform(&_handle->Transform());
    if (_button) _buttonTransformDelta.SetTransform(&_button->Transform());
    AddDeltaDetector(
        _handleTransformDelta, *_handle, [this](float change) { SetNormalized(Normalized() + change); },
        _linearInteractionDetector, _angularInteractionDetector);
}

void Handle::PressButton(float pressed) {
    if (_button) _buttonTransformDelta.SetNormalized(pressed);
}

void Handle::OnDetectorInteractionStart(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionStart(detector);
    PressButton(1);
    SetIsInTransition(true);
}

void Handle::OnDetectorInteractionEnd(InteractionDetector* detector) {
    SimpleIntractableGunPart::OnDetectorInteractionEnd(detector);
    PressButton(0);
    SetIsInTransition(false);
}

void Handle::SetNormalized(float value) {
    if (!IsInTransition()) throw platform::Error("Cannot Change if not in transition");
    const float previous = _normalized;
    // A change that overshoots stops at the end: 0.9 plus 0.3 gives 1.
    value = std::clamp(value, 0.f, 1.f);
    _handleTransformDelta.SetNormalized(value);
    _normalized = value;
    if (IsInInteraction()) {
        // Sounds only on crossing the threshold: 0.90 to 0.97 plays, 0.97 to 0.99 does not, and
        // the handle has to drop below 0.95 before it can play again.
        if (previous < AtEnd && value >= AtEnd && _soundEnd) _soundEnd->Play();
        if (previous > AtStart && value <= AtStart && _soundStart) _soundStart->Play();
    }
    // Raised after the position is stored, so a listener that reads Normalized gets the new value.
    // It is raised even when clamping left the position unchanged.
    HandleMoved.Raise(value);
}

void Handle::Register(platform::ComponentRegistry& registry) {
    registry.Register<Handle>("Handle", [](Handle& handle, platform::FieldReader& fields) {
        handle.LoadFields(fields);
        fields.Require("_handle", handle._handle);
        fields.RequireRecord("_handleTransformDelta", [&handle](platform::FieldReader& record) {
            handle._handleTransformDelta.ReadFields(record);
            handle._handleTransformDelta.RequireTravel(record);
        });
        fields.Read("_haveButton", handle._haveButton);
        fields.Read("_button", handle._button);
        fields.ReadRecord("_buttonTransformDelta", [&handle](platform::FieldReader& record) {
            handle._buttonTransformDelta.ReadFields(record);
        });
        fields.Read("_soundStart", handle._soundStart);
        fields.Read("_soundEnd", handle._soundEnd);
    });
}

void Handle::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["Normalized"] = _normalized;
}
