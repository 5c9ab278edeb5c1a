/*
 * Turns each drag step into a world displacement along one axis and raises it through
 * DetectLinearMove. The step's two screen ends are taken to world points at the target's distance,
 * and their difference is projected onto the axis. The axis comes from a callable that is asked
 * again on every step.
 */
#include "interaction/LinearInteractionDetector.h"

#include "platform/Camera.h"
#include "platform/Transform.h"

DefaultMousePointerProvider LinearInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER;

LinearInteractionDetector::LinearInteractionDetector(TransformDirection direction,
                                                     platform::SceneObject* touchGO,
                                                     platform::Transform* targetTransform,
                                                     IInteractionProvider* provider)
    : InteractionDetector(touchGO, targetTransform, provider) {
    // Captures this, so the callable reads whatever target the detector has at that moment. With
    // no target the axis is used as it stands, as a world direction.
    _directionProvider = [this, direction] {
        const platform::Transform* target = TargetTransform();
        const glm::vec3 axis = ExtensionScript::ToVector(direction);
        return target ? target->TransformVector(axis) : axis;
    };
}

LinearInteractionDetector::LinearInteractionDetector(DirectionProviderDelegate directionProvider,
                                                     platform::SceneObject* touchGO,
                                                     platform::Transform* targetTransform,
                                                     IInteractionProvider* provider)
    : InteractionDetector(touchGO, targetTransform, provider),
      _directionProvider(std::move(directionProvider)) {}

IMousePointerProvider& LinearInteractionDetector::MousePointerProvider() const {
    IMousePointerProvider* provider = _mousePointerProvider.Get();
    return provider ? *provider : DEFAULT_MOUSE_POINTER_PROVIDER;
}

void LinearInteractionDetector::OnDrag(glm::vec2 delta) {
    // Compares the squared length, so steps shorter than about 0.003 pixels raise nothing.
    if (glm::dot(delta, delta) < 1e-5f) return;
    const platform::Camera* camera = ViewCamera();
    if (!camera || !_directionProvider) return;
    const glm::vec2 pointer = MousePointerProvider().MousePosition();
    const glm::vec3 now = ScreenToWorldAtTarget(*camera, pointer);
    // The pointer is taken to be at the end of the step already, so taking delta away gives its
    // beginning.
    const glm::vec3 before = ScreenToWorldAtTarget(*camera, pointer - delta);
    const glm::vec3 axis = _directionProvider();
    // With axis (1, 0, 0), a movement of (0.3, 0.4, 0) raises (0.3, 0, 0).
    DetectLinearMove.Raise(axis * glm::dot(axis, now - before));
}
