/*
 * Follows one provider's drags on one touch object and passes them on to derived classes. Attach
 * listens for DragStart; a start on the touch object opens an interaction, which subscribes to
 * Drag and DragEnd until the drag ends. Provider, touch object, target and camera may all
 * disappear in the meantime, so they are held in references that are checked before use.
 */
#include "interaction/InteractionDetector.h"

#include "interaction/IInteractionProvider.h"
#include "platform/Camera.h"
#include "platform/SceneObject.h"

InteractionDetector::InteractionDetector(platform::SceneObject* touchGO, platform::Transform* targetTransform,
                                         IInteractionProvider* provider)
    : _touchGO(touchGO),
      _camera(platform::Camera::Main()) {
    // Without a target _targetTaken stays false, and TargetTransform adopts the touch object when
    // first asked.
    if (targetTransform) {
        _targetObject.Reset(&targetTransform->Object());
        _targetTaken = true;
    }
    Attach(provider);
}

// The subscriptions go with their members; nothing of the detector is left in the provider's events.
InteractionDetector::~InteractionDetector() = default;

void InteractionDetector::SetInteractionProvider(IInteractionProvider* provider) {
    if (_isInInteraction) {
        if (_interactionProvider) {
            // The old provider still owes this drag its DragEnd, so the new one has to wait; a
            // later call during the same drag replaces the one waiting.
            _pendingProvider = provider;
            // Null is also a provider that can be waiting, so this flag and not the pointer tells
            // whether a change is due.
            _providerPending = true;
            return;
        }
        // The drag's provider is gone and will never end it.
        SetIsInInteraction(false);
    }
    Attach(provider);
}

void InteractionDetector::Attach(IInteractionProvider* provider) {
    _dragStartSubscription.Reset();
    _interactionProvider = provider;
    _pendingProvider = nullptr;
    _providerPending = false;
    // While interaction is disabled the provider is only remembered, and SetEnableInteraction
    // subscribes to it later.
    if (provider && _enableInteraction)
        _dragStartSubscription = platform::Subscription(
            provider->DragStart(), [this](platform::SceneObject* object) { OnProviderDragStart(object); });
}

// Disabling drops only the DragStart subscription, so a drag under way still runs to its own end.
void InteractionDetector::SetEnableInteraction(bool enable) {
    if (enable == _enableInteraction) return;
    _enableInteraction = enable;
    IInteractionProvider* provider = _interactionProvider.Get();
    if (!provider) return;
    if (enable)
        _dragStartSubscription = platform::Subscription(
            provider->DragStart(), [this](platform::SceneObject* object) { OnProviderDragStart(object); });
    else
        _dragStartSubscription.Reset();
}

void InteractionDetector::SetTouchGO(platform::SceneObject* touchGO) { _touchGO.Reset(touchGO); }

void InteractionDetector::SetCamera(platform::Camera* camera) { _camera.Reset(camera); }

platform::Transform* InteractionDetector::TargetTransform() const {
    // The touch object is adopted once: a later SetTouchGO does not move the target, and a target
    // that is gone yields null instead of a new choice.
    if (!_targetTaken && _touchGO) {
        _targetObject = _touchGO;
        _targetTaken = true;
    }
    platform::SceneObject* target = _targetObject.Get();
    return target ? &target->Transform() : nullptr;
}

platform::Camera* InteractionDetector::ViewCamera() const {
    // A detector made before the scene's camera existed measures with it once it does.
    if (!_camera) _camera.Reset(platform::Camera::Main());
    return _camera.Get();
}

glm::vec3 InteractionDetector::ScreenToWorldAtTarget(const platform::Camera& camera, glm::vec2 screen) const {
    const platform::Transform* target = TargetTransform();
    // With no target the world origin sets the depth.
    const glm::vec3 targetPosition = target ? target->Position() : glm::vec3(0.f);
    const float depth = glm::distance(camera.Transform().Position(), targetPosition);
    return camera.ScreenToWorldPoint(glm::vec3(screen, depth));
}

void InteractionDetector::OnProviderDragStart(platform::SceneObject* object) {
    // A drag over nothing concerns no part, even one whose touch object is gone.
    if (object && object == _touchGO.Get()) SetIsInInteraction(true);
}

void InteractionDetector::OnDragEnd(glm::vec2 speed) {
    (void)speed;
    SetIsInInteraction(false);
}

void InteractionDetector::SetIsInInteraction(bool inInteraction) {
    if (inInteraction == _isInInteraction) return;
    // Set before the hooks and events below, so code they call already reads the new state and a
    // repeated call does nothing.
    _isInInteraction = inInteraction;
    if (inInteraction) {
        // Only a living provider's DragStart starts a drag.
        IInteractionProvider* provider = _interactionProvider.Get();
        if (!provider) {
            _isInInteraction = false;
            return;
        }
        _dragEndSubscription =
            platform::Subscription(provider->DragEnd(), [this](glm::vec2 speed) { OnDragEnd(speed); });
        _dragSubscription =
            platform::Subscription(provider->Drag(), [this](glm::vec2 delta) { OnDrag(delta); });
        // The derived class prepares itself before outside listeners learn of the drag.
        OnDragStart();
        _interactionStart.Raise(this);
    } else {
        // Both are released first, so the old provider's moves can no longer reach a detector that
        // may be about to change providers.
        _dragEndSubscription.Reset();
        _dragSubscription.Reset();
        // The provider given during the drag takes over before anyone hears that the drag ended.
        if (_providerPending) Attach(_pendingProvider.Get());
        _interactionEnd.Raise(this);
    }
}
