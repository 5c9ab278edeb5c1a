#pragma once

#include "core/InterfaceRef.h"
#include "core/TransformDirection.h"
#include "interaction/IMousePointerProvider.h"
#include "interaction/InteractionDetector.h"

#include <functional>

// Turns a drag into a displacement along one axis: the finger's world movement projected onto the axis.
// The axis is read anew on every move, so a part keeps following its own axis while the gun tilts.
class LinearInteractionDetector : public InteractionDetector {
public:
    // The axis in world space.
    using DirectionProviderDelegate = std::function<glm::vec3()>;

    // The real pointer, used when no other pointer provider is set.
    static DefaultMousePointerProvider DEFAULT_MOUSE_POINTER_PROVIDER;

    // Along the target's local axis `direction`, taken to world space as a vector (its scale included).
    LinearInteractionDetector(TransformDirection direction, platform::SceneObject* touchGO,
                              platform::Transform* targetTransform, IInteractionProvider* provider);
    LinearInteractionDetector(DirectionProviderDelegate directionProvider, platform::SceneObject* touchGO,
                              platform::Transform* targetTransform, IInteractionProvider* provider);

    // The world-space displacement along the axis for each move of the finger.
    platform::Event<glm::vec3> DetectLinearMove;

    const DirectionProviderDelegate& DirectionProvider() const { return _directionProvider; }
    void SetDirectionProvider(DirectionProviderDelegate provider) {
        _directionProvider = std::move(provider);
    }

    // Where the pointer is: the one set, or the real one when none is set or the one set is gone. A
    // scripted finger sets its own.
    IMousePointerProvider& MousePointerProvider() const;
    // Null restores the real pointer.
    void SetMousePointerProvider(IMousePointerProvider* provider) { _mousePointerProvider = provider; }

protected:
    void OnDrag(glm::vec2 delta) override;

private:
    DirectionProviderDelegate _directionProvider;
    InterfaceRef<IMousePointerProvider> _mousePointerProvider;
};
