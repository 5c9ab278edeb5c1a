#pragma once

#include "core/InterfaceRef.h"
#include "core/TransformDirection.h"
#include "interaction/IMousePointerProvider.h"
#include "interaction/InteractionDetector.h"

// Turns a drag into a signed angle about a pivot: the angle the pointer sweeps around the pivot's axis
// between two moves, positive when it turns the way the axis points (left-handed world).
class AngularInteractionDetector : public InteractionDetector {
public:
    // The real pointer, used when no other pointer provider is given.
    static DefaultMousePointerProvider DEFAULT_MOUSE_POINTER_PROVIDER;

    // `direction` is the rotation axis in the pivot's local frame; the pivot is also the target.
    AngularInteractionDetector(TransformDirection direction, platform::SceneObject* touchGO,
                               platform::Transform* pivot, IInteractionProvider* provider,
                               IMousePointerProvider* mousePointerProvider = nullptr);

    // The signed angle in degrees for each move of the finger.
    platform::Event<float> DetectRotate;

    // The centre of rotation.
    platform::Transform* pivotTrans() const { return TargetTransform(); }
    // The rotation axis in world space (the local axis taken as a vector, the pivot's scale included).
    glm::vec3 DetectDirection() const;

    // The pointer set, or the real one when none is set or the one set is gone.
    IMousePointerProvider& MousePointerProvider() const;
    // Null restores the real pointer.
    void SetMousePointerProvider(IMousePointerProvider* provider) { _mousePointerProvider = provider; }

protected:
    void OnDrag(glm::vec2 delta) override;

private:
    TransformDirection _direction;
    InterfaceRef<IMousePointerProvider> _mousePointerProvider;
};
