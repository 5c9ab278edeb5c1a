/*
 * Merges any number of interaction detectors into one interaction state for a gun part, and passes
 * the part's provider and enable flag down to them. Detector start and end events come in through
 * subscriptions kept in _listening; each runs the per-detector hook first and then decides whether
 * the part as a whole changed. State is stored before hooks and events run, so whoever is called
 * reads the new value. Detectors get later provider and enable changes only after they were added.
 */
#include "gun/SimpleIntractableGunPart.h"

#include "interaction/AngularInteractionDetector.h"
#include "interaction/InteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TransformDelta.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Physics2D.h"

#include <algorithm>
#include <nlohmann/json.hpp>

SimpleIntractableGunPart::SimpleIntractableGunPart() = default;
SimpleIntractableGunPart::~SimpleIntractableGunPart() = default;

void SimpleIntractableGunPart::SetInteractionProvider(IInteractionProvider* provider) {
    _interactionProvider = provider;
    for (InteractionDetector* detector : InteractionDetectors()) detector->SetInteractionProvider(provider);
    OnInteractionProviderChanged(provider);
}

void SimpleIntractableGunPart::SetEnableInteraction(bool enable) {
    _enableInteraction = enable;
    for (InteractionDetector* detector : InteractionDetectors()) detector->SetEnableInteraction(enable);
    OnEnableInteractionStateChanged(enable);
}

// Returns a fresh list, so callers loop over a snapshot and a callback that adds or removes a
// detector does not disturb their iteration. Entries whose life token has expired are left out,
// which keeps their dangling pointers from being used.
std::vector<InteractionDetector*> SimpleIntractableGunPart::InteractionDetectors() const {
    std::vector<InteractionDetector*> detectors;
    detectors.reserve(_listening.size());
    for (const Listening& listening : _listening)
        if (listening.Alive()) detectors.push_back(listening.detector);
    return detectors;
}

void SimpleIntractableGunPart::OnEnableInteractionStateChanged(bool enable) {
    for (const auto& collider : _interactableCollders)
        if (collider) collider->SetEnabled(enable);
}

void SimpleIntractableGunPart::SetIsInInteraction(bool inInteraction) {
    // Repeated values stop here, so start and end events alternate and a second detector going
    // active raises nothing new.
    if (inInteraction == _isInInteraction) return;
    _isInInteraction = inInteraction;
    OnInteractionStateChanged(inInteraction);
    (inInteraction ? _interactionStart : _interactionEnd).Raise(this);
}

void SimpleIntractableGunPart::SetIsInTransition(bool inTransition) {
    if (inTransition == _isInTransition) return;
    _isInTransition = inTransition;
    OnTransitionStateChanged(inTransition);
    _transitionStateChanged.Raise(this, inTransition);
}

void SimpleIntractableGunPart::AddInteractionDetector(InteractionDetector* detector) {
    // A gone detector's place may be taken by a new one at the same address.
    std::erase_if(_listening, [](const Listening& listening) { return !listening.Alive(); });
    if (std::any_of(_listening.begin(), _listening.end(),
                    [detector](const Listening& listening) { return listening.detector == detector; }))
        throw platform::Error("Already Added!");
    // The weak token from the detector's own event tells later whether the detector still exists,
    // without owning it.
    Listening listening{detector, detector->InteractionStart().LifeToken(), {}, {}};
    listening.start = platform::Subscription(detector->InteractionStart(),
                                             [this, detector](IIntractable*) { OnDetectorStart(detector); });
    listening.end = platform::Subscription(detector->InteractionEnd(),
                                           [this, detector](IIntractable*) { OnDetectorEnd(detector); });
    // The callbacks capture the part and the detector, not this entry, so the entry may move when
    // the vector grows.
    _listening.push_back(std::move(listening));
}

void SimpleIntractableGunPart::RemoveInteractionDetector(InteractionDetector* detector) {
    // Erasing the entry drops both subscriptions with it. A detector made by MakeDetector stays in
    // _ownedDetectors and lives on, but no longer hears of provider or enable changes.
    std::erase_if(_listening, [detector](const Listening& listening) {
        return !listening.Alive() || listening.detector == detector;
    });
}

void SimpleIntractableGunPart::OnDetectorStart(InteractionDetector* detector) {
    OnDetectorInteractionStart(detector);
    const std::vector<InteractionDetector*> detectors = InteractionDetectors();
    // With detectors A and B, A starting puts the part in interaction; B starting while A is still
    // active changes nothing.
    const bool othersIdle =
        std::none_of(detectors.begin(), detectors.end(), [detector](InteractionDetector* other) {
            return other != detector && other->IsInInteraction();
        });
    if (othersIdle) SetIsInInteraction(true);
}

void SimpleIntractableGunPart::OnDetectorEnd(InteractionDetector* detector) {
    OnDetectorInteractionEnd(detector);
    const std::vector<InteractionDetector*> detectors = InteractionDetectors();
    // The detector that just ended is counted too, so it must already report itself idle when its
    // end event arrives, or the part would stay in interaction.
    const bool allIdle = std::none_of(detectors.begin(), detectors.end(),
                                      [](InteractionDetector* other) { return other->IsInInteraction(); });
    if (allIdle) SetIsInInteraction(false);
}

void SimpleIntractableGunPart::LoadFields(platform::FieldReader& fields) {
    fields.Read("_interactableCollders", _interactableCollders);
}

void SimpleIntractableGunPart::WriteState(nlohmann::json& state) const {
    IntractableGunPart::WriteState(state);
    state["IsInInteraction"] = _isInInteraction;
    state["IsInTransition"] = _isInTransition;
    state["EnableInteraction"] = _enableInteraction;
}

InteractionDetector& SimpleIntractableGunPart::AddDeltaDetector(TransformDelta& delta,
                                                                platform::SceneObject& touch,
                                                                std::function<void(float)> addNormalized,
                                                                LinearInteractionDetector*& linear,
                                                                AngularInteractionDetector*& angular) {
    InteractionDetector* detector = nullptr;
    // Just one of `linear` and `angular` is written; the other keeps the value the caller gave it.
    if (delta.IsPositionMainDriver()) {
        linear = &MakeDetector<LinearInteractionDetector>(delta.MoveDirection(), &touch, &touch.Transform(),
                                                          InteractionProvider());
        // `delta` is captured by reference and must stay valid for as long as the detector can
        // report moves, while `addNormalized` is copied into the callback.
        linear->DetectLinearMove.Subscribe([&delta, addNormalized](glm::vec3 displacement) {
            addNormalized(delta.GetDeltaNormalizedOfDistance(displacement));
        });
        detector = linear;
    } else {
        angular = &MakeDetector<AngularInteractionDetector>(delta.RotDirection(), &touch, &touch.Transform(),
                                                            InteractionProvider());
        angular->DetectRotate.Subscribe(
            [&delta, addNormalized](float angle) { addNormalized(delta.GetDeltaNormalizedOfAngle(angle)); });
        detector = angular;
    }
    // The provider went in through the constructor, but the enable flag has to be copied here: a
    // SetEnableInteraction made before the detector was added did not reach it.
    detector->SetEnableInteraction(EnableInteraction());
    AddInteractionDetector(detector);
    return *detector;
}
