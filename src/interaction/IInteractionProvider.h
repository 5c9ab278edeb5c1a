#pragma once

#include "platform/Event.h"

#include <glm/glm.hpp>

namespace platform {
class SceneObject;
}

// A source of drag and zoom gestures: the touch screen, or a scripted finger that works one part.
// Every provider keeps the same order: one DragStart, any number of Drag, one DragEnd; a drag that turns
// into a two-finger gesture ends (DragEnd) before ZoomStart; a gesture that turns back into a drag ends
// (ZoomEnd) before the new DragStart. A provider that stops (disabled or destroyed) first ends its
// gesture, so that no part stays held by it. Parts and detectors keep a provider through an
// InteractionProviderRef, never as a bare pointer: it may go at any time.
class IInteractionProvider {
public:
    virtual ~IInteractionProvider() = default;

    // A one-finger drag began on this object (null when the finger is over nothing).
    virtual platform::Event<platform::SceneObject*>& DragStart() = 0;
    // The drag ended; the finger's velocity at release in screen pixels per second (zero when it was still).
    virtual platform::Event<glm::vec2>& DragEnd() = 0;
    // The finger moved by this many screen pixels since the previous report.
    virtual platform::Event<glm::vec2>& Drag() = 0;
    virtual platform::Event<>& ZoomStart() = 0;
    virtual platform::Event<>& ZoomEnd() = 0;
};
