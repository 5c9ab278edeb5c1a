#pragma once

#include "interaction/IIntractable.h"
#include "interaction/InteractionProviderRef.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <memory>

namespace platform {
class Camera;
class SceneObject;
class Transform;
} // namespace platform

class IInteractionProvider;

// Decides whether a drag concerns one part and hands the drag's steps to the kind of detector below.
// A new detector is disabled; while enabled it listens for drags that start on its touch object, and
// during such a drag it also listens to the drag's steps and end. Disabling does not cut a drag short.
// The provider may go away first: the detector then simply hears nothing more, and never touches it again.
class InteractionDetector : public IIntractable {
public:
    // `targetTransform` is what the detector measures against; without one, the touch object's transform.
    InteractionDetector(platform::SceneObject* touchGO, platform::Transform* targetTransform,
                        IInteractionProvider* provider);
    ~InteractionDetector() override;
    InteractionDetector(const InteractionDetector&) = delete;
    InteractionDetector& operator=(const InteractionDetector&) = delete;

    platform::Event<IIntractable*>& InteractionStart() override { return _interactionStart; }
    platform::Event<IIntractable*>& InteractionEnd() override { return _interactionEnd; }

    IInteractionProvider* InteractionProvider() const override { return _interactionProvider.Get(); }
    // During a drag the change waits for that drag to end, so the drag is never cut short; the last
    // provider given is the one taken then. When the drag's provider is gone (it will never end the
    // drag), the drag ends and the change is made at once.
    void SetInteractionProvider(IInteractionProvider* provider) override;

    bool IsInInteraction() const override { return _isInInteraction; }

    bool EnableInteraction() const override { return _enableInteraction; }
    void SetEnableInteraction(bool enable) override;

    platform::SceneObject* TouchGO() const { return _touchGO.Get(); }
    void SetTouchGO(platform::SceneObject* touchGO);
    // The given target, or else the touch object's transform (kept from its first use).
    platform::Transform* TargetTransform() const;
    // Converts screen points to world points; the main camera when the detector was created.
    platform::Camera* Camera() const { return _camera.Get(); }
    void SetCamera(platform::Camera* camera);

protected:
    virtual void OnDragStart() {}
    // The finger moved by `delta` screen pixels.
    virtual void OnDrag(glm::vec2 delta) { (void)delta; }
    // The drag ended with the finger's velocity; ends the interaction (overrides call it too).
    virtual void OnDragEnd(glm::vec2 speed);

    // The camera to measure with: the one set, or else the scene's main camera (kept from then on).
    platform::Camera* ViewCamera() const;
    // The world point under a screen point at the target's distance from the camera.
    glm::vec3 ScreenToWorldAtTarget(const platform::Camera& camera, glm::vec2 screen) const;

private:
    void Attach(IInteractionProvider* provider);
    void OnProviderDragStart(platform::SceneObject* object);
    void SetIsInInteraction(bool inInteraction);

    platform::Event<IIntractable*> _interactionStart;
    platform::Event<IIntractable*> _interactionEnd;
    bool _isInInteraction = false;
    bool _enableInteraction = false;
    InteractionProviderRef _interactionProvider;
    // A provider given during a drag, taken when the drag ends.
    InteractionProviderRef _pendingProvider;
    bool _providerPending = false;
    mutable platform::Ref<platform::SceneObject> _targetObject;
    mutable bool _targetTaken = false;
    platform::Ref<platform::SceneObject> _touchGO;
    mutable platform::Ref<platform::Camera> _camera;
    platform::Subscription _dragStartSubscription;
    platform::Subscription _dragSubscription;
    platform::Subscription _dragEndSubscription;
};
