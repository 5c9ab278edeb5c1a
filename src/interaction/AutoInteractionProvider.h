/*
 * Owns the five gesture events and hands them out by reference, so a derived finger raises the
 * very objects its listeners subscribed to. The zoom pair is there because the interface demands
 * it; nothing here raises it.
 */
#pragma once

#include "interaction/IAutoInteractionProvider.h"

// The gesture events every scripted finger raises. Scripted fingers never zoom.
class AutoInteractionProvider : public IAutoInteractionProvider {
public:
    platform::Event<platform::SceneObject*>& DragStart() override { return _dragStart; }
    platform::Event<glm::vec2>& DragEnd() override { return _dragEnd; }
    platform::Event<glm::vec2>& Drag() override { return _drag; }
    platform::Event<>& ZoomStart() override { return _zoomStart; }
    platform::Event<>& ZoomEnd() override { return _zoomEnd; }

private:
    platform::Event<platform::SceneObject*> _dragStart;
    platform::Event<glm::vec2> _dragEnd;
    platform::Event<glm::vec2> _drag;
    platform::Event<> _zoomStart;
    platform::Event<> _zoomEnd;
};
