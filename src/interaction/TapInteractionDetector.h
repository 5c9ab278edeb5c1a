#pragma once

#include "interaction/InteractionDetector.h"

// A touch that begins on the object is a tap, whatever the finger does afterwards: DetectTap is raised
// once per touch, at its start, and the detector stays in interaction until that touch ends.
class TapInteractionDetector : public InteractionDetector {
public:
    TapInteractionDetector(platform::SceneObject* touchGO, IInteractionProvider* provider);

    platform::Event<> DetectTap;

protected:
    void OnDragStart() override { DetectTap.Raise(); }
};
