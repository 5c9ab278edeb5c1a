/*
 * Moves a rifle's bolt and its separate charging handle as two positions that constrain each
 * other. A drag writes only the charging handle; the base class's per-frame Update then calls
 * UpdateHandleMovement, which reconciles the two while a transition is running. A held charging
 * handle pushes the bolt back, whereas a free bolt pushes the charging handle forward. Touching
 * the handle starts the transition, and the bolt reaching its rest ends it.
 */
#include "gun/AmericanRiffleBoltCarrier.h"

#include "interaction/LinearInteractionDetector.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
// Normalized units per second at which the bolt follows the held charging handle forward.
constexpr float HeldBoltSpeed = 30.f;
} // namespace

void AmericanRiffleBoltCarrier::SetHandleOfHandleNormalized(float value) {
    // The charging handle has its own stops: a finger cannot draw it out of the receiver or push it in.
    value = std::clamp(value, 0.f, 1.f);
    // Kept to detect the crossing: with an exit at 0.8, a drag from 0.7 to 0.85 records one pull,
    // and going on to 0.9 records none.
    const float previous = _handleOfHandleNormalized;
    _handleOfHandleNormalized = value;
    if (_lockHandleOfHandleTransition && previous < BulletExitNormalized() && value >= BulletExitNormalized())
        Engine().Journal().Record("ChargingHandlePulled", &Object());
    if (!_boltHandleOfHandle || !_boltHandleOfHandleMinPoint) return;
    const glm::vec3 travel = handleMoveDelta.GetLocalPosition(value) - handleMoveDelta.StartPosition();
    _boltHandleOfHandle->Transform().SetLocalPosition(
        _boltHandleOfHandleMinPoint->Transform().LocalPosition() + travel);
}

void AmericanRiffleBoltCarrier::Init() {
    // The base binds handleMoveDelta to the handle first; the drag callback below measures its
    // moves with it.
    BoltCarrier::Init();
    if (!handle) return;
    auto& detector = AddHandleDetector(
        [this](glm::vec3 move) {
            SetHandleOfHandleNormalized(HandleOfHandleNormalized() +
                                        handleMoveDelta.GetDeltaNormalizedOfDistance(move));
        },
        _subscriptions);
    _linearInteractionDetector = &detector;
    _subscriptions.emplace_back(detector.InteractionStart(), [this](IIntractable*) {
        _lockHandleOfHandleTransition = true;
        // UpdateHandleMovement returns at once outside a transition, so without this a bolt at
        // rest would ignore the drag.
        SetIsInTransition(true);
    });
    _subscriptions.emplace_back(detector.InteractionEnd(), [this](IIntractable*) {
        // Only the finger's hold is dropped here. The transition goes on until the bolt is at
        // rest, or the bolt would stay where it was let go.
        _lockHandleOfHandleTransition = false;
        Engine().Journal().Record("ChargingHandleReleased", &Object(),
                                  {{"HandleOfHandleNormalized", _handleOfHandleNormalized}});
    });
}

void AmericanRiffleBoltCarrier::UpdateHandleMovement() {
    if (!IsInTransition()) return;
    const float rest = RestNormalized();
    const float dt = platform::Time::DeltaTime();
    if (_lockHandleOfHandleTransition) {
        // The charging handle drags the bolt back; the bolt cannot be ahead of it.
        const float towardsRest = MoveTowards(Normalized(), rest, HeldBoltSpeed * dt);
        // With the bolt at 0.9, rest at 0 and a step of 0.3, the bolt wants 0.6; a charging handle
        // held at 0.7 stops it at 0.7. A charging handle ahead of the bolt takes it along in the
        // same frame.
        SetNormalized(std::max(HandleOfHandleNormalized(), std::min(towardsRest, MaxNormalized())));
    } else if (LockTransition()) {
        // During the automatic cycle the charging handle only follows the bolt forward.
        SetHandleOfHandleNormalized(std::min(Normalized(), HandleOfHandleNormalized()));
    } else {
        const float towardsRest = MoveTowards(Normalized(), rest, ReturnHandleSpeed() * dt);
        SetNormalized(std::clamp(towardsRest, 0.f, std::max(MaxNormalized(), 0.f)));
        SetHandleOfHandleNormalized(std::min(Normalized(), HandleOfHandleNormalized()));
        // Rest is above 0 when the bolt is held open on an empty store, so the transition can end
        // there too.
        if (rest >= Normalized()) SetIsInTransition(false);
    }
}

void AmericanRiffleBoltCarrier::WriteState(nlohmann::json& state) const {
    BoltCarrier::WriteState(state);
    state["HandleOfHandleNormalized"] = _handleOfHandleNormalized;
}

void AmericanRiffleBoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<AmericanRiffleBoltCarrier>(
        "AmericanRiffleBoltCarrier", [](AmericanRiffleBoltCarrier& carrier, platform::FieldReader& fields) {
            carrier.LoadFields(fields);
            fields.Require("_boltHandleOfHandle", carrier._boltHandleOfHandle);
            fields.Require("_boltHandleOfHandleMinPoint", carrier._boltHandleOfHandleMinPoint);
            fields.Require("_lockedNormalizedOfHandle", carrier._lockedNormalizedOfHandle);
            // Checked after the value has been read, since the check takes the loaded number and
            // uses the key only for the message.
            carrier.RequireHeldOpenPosition(fields, "_lockedNormalizedOfHandle",
                                            carrier._lockedNormalizedOfHandle);
            fields.Read("_lockHandleIfNoBullet", carrier._lockHandleIfNoBullet);
        });
}
