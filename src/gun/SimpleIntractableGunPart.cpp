#include "gun/SimpleIntractableGunPart.h"

#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/InteractionDetector.h"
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
    for (InteractionDetector* detector : interactionDetectors) detector->SetInteractionProvider(provider);
    OnInteractionProviderChanged(provider);
}

void SimpleIntractableGunPart::SetEnableInteraction(bool enable) {
    _enableInteraction = enable;
    for (InteractionDetector* detector : interactionDetectors) detector->SetEnableInteraction(enable);
    OnEnableInteractionStateChanged(enable);
}

void SimpleIntractableGunPart::OnEnableInteractionStateChanged(bool enable) {
    for (const auto& collider : _interactableCollders)
        if (collider) collider->SetEnabled(enable);
}

void SimpleIntractableGunPart::SetIsInInteraction(bool inInteraction) {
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
    if (std::find(interactionDetectors.begin(), interactionDetectors.end(), detector) != interactionDetectors.end())
        throw platform::Error("Already Added!");
    Listening listening{detector, {}, {}};
    listening.start = platform::Subscription(detector->InteractionStart(),
                                             [this, detector](IIntractable*) { OnDetectorStart(detector); });
    listening.end = platform::Subscription(detector->InteractionEnd(),
                                           [this, detector](IIntractable*) { OnDetectorEnd(detector); });
    _listening.push_back(std::move(listening));
    interactionDetectors.push_back(detector);
}

void SimpleIntractableGunPart::RemoveInteractionDetector(InteractionDetector* detector) {
    std::erase(interactionDetectors, detector);
    std::erase_if(_listening, [detector](const Listening& listening) { return listening.detector == detector; });
}

void SimpleIntractableGunPart::OnDetectorStart(InteractionDetector* detector) {
    OnDetectorInteractionStart(detector);
    const bool othersIdle = std::none_of(interactionDetectors.begin(), interactionDetectors.end(),
                                         [detector](InteractionDetector* other) {
                                             return other != detector && other->IsInInteraction();
                                         });
    if (othersIdle) SetIsInInteraction(true);
}

void SimpleIntractableGunPart::OnDetectorEnd(InteractionDetector* detector) {
    OnDetectorInteractionEnd(detector);
    const bool allIdle = std::none_of(interactionDetectors.begin(), interactionDetectors.end(),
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

InteractionDetector& SimpleIntractableGunPart::AddDeltaDetector(TransformDelta& delta, platform::SceneObject& touch,
                                                                std::function<void(float)> addNormalized,
                                                                LinearInteractionDetector*& linear,
                                                                AngularInteractionDetector*& angular) {
    InteractionDetector* detector = nullptr;
    if (delta.IsPositionMainDriver()) {
        linear = &MakeDetector<LinearInteractionDetector>(delta.MoveDirection(), &touch, &touch.Transform(),
                                                          InteractionProvider());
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
    detector->SetEnableInteraction(EnableInteraction());
    AddInteractionDetector(detector);
    return *detector;
}
