/*
 * Converts drag steps in screen pixels into signed degrees about the pivot. While a drag is on,
 * OnDrag rebuilds the start and end of each step from the pointer and the delta, places both in
 * the world at the target's depth and raises DetectRotate with the angle between them around the
 * axis.
 */
#include "interaction/AngularInteractionDetector.h"

#include "interaction/SpatialMath.h"
#include "platform/Camera.h"
#include "platform/Transform.h"

DefaultMousePointerProvider AngularInteractionDetector::DEFAULT_MOUSE_POINTER_PROVIDER;

AngularInteractionDetector::AngularInteractionDetector(TransformDirection direction,
                                                       platform::SceneObject* touchGO,
                                                       platform::Transform* pivot,
                                                       IInteractionProvider* provider,
                                                       IMousePointerProvider* mousePointerProvider)
    : InteractionDetector(touchGO, pivot, provider),
      _direction(direction),
      _mousePointerProvider(mousePointerProvider) {}

glm::vec3 AngularInteractionDetector::DetectDirection() const {
    const glm::vec3 axis = ExtensionScript::ToVector(_direction);
    const platform::Transform* pivot = pivotTrans();
    return pivot ? pivot->TransformVector(axis) : axis;
}

IMousePointerProvider& AngularInteractionDetector::MousePointerProvider() const {
    IMousePointerProvider* provider = _mousePointerProvider.Get();
    return provider ? *provider : DEFAULT_MOUSE_POINTER_PROVIDER;
}

void AngularInteractionDetector::OnDrag(glm::vec2 delta) {
    // This compares the squared length, so steps shorter than about 0.003 pixels are dropped.
    if (glm::dot(delta, delta) < 1e-5f) return;
    const platform::Camera* camera = ViewCamera();
    const platform::Transform* pivot = pivotTrans();
    if (!camera || !pivot) return;
    const glm::vec2 pointer = MousePointerProvider().MousePosition();
    const glm::vec3 centre = pivot->Position();
    // The pointer already stands at the end of the step: at (110, 50) with a delta of (10, 0) the
    // step began at (100, 50).
    const glm::vec3 before = ScreenToWorldAtTarget(*camera, pointer - delta) - centre;
    const glm::vec3 now = ScreenToWorldAtTarget(*camera, pointer) - centre;

    const glm::vec3 axis = DetectDirection();
    const float angle =
        SpatialMath::Angle(SpatialMath::ProjectOnPlane(before, axis), SpatialMath::ProjectOnPlane(now, axis));
    // The projected angle carries no direction; the cross product's component along the axis
    // supplies the sign, whatever the axis's length.
    DetectRotate.Raise(glm::dot(axis, glm::cross(before, now)) > 0 ? angle : -angle);
}
