#pragma once

#include "core/IUpdatable.h"
#include "interaction/AutoInteractionProvider.h"
#include "interaction/IMousePointerProvider.h"
#include "platform/Object.h"

#include <memory>

namespace platform {
class Camera;
}

class AngularInteractionDetector;

// A scripted finger that circles one part's pivot at a steady angular pace. While it is down it is also
// the detector's pointer, so the detector measures the angle this finger sweeps. Its owner steps it every
// frame while it is applied. A finger that goes while still down lifts first.
class AngularAutoInteractionProvider : public AutoInteractionProvider,
                                       public IUpdatable,
                                       public IMousePointerProvider {
public:
    explicit AngularAutoInteractionProvider(AngularInteractionDetector& detector);
    ~AngularAutoInteractionProvider() override;

    // Degrees per second.
    float Speed = 360;
    // Turning the way the detector's axis points (true) or the other way.
    bool PositiveDirection = true;
    // How far below the pivot the finger goes down, in screen pixels.
    float Radius = 1;
    bool Interacting() const { return _interacting; }

    // Puts the finger down below the pivot and makes it the detector's pointer.
    void Start() override;
    // Lifts it; the detector reads the real pointer again.
    void Stop() override;
    // While down: turns the finger about the pivot by Speed × frame time and reports the move.
    void Update() override;
    glm::vec2 MousePosition() const override { return _mousePosition; }

private:
    AngularInteractionDetector* Detector() const;
    // Where the pivot is on the screen now (the gun may have moved or tilted).
    glm::vec2 PivotOnScreen(const AngularInteractionDetector& detector) const;

    AngularInteractionDetector* _interactionDetector;
    std::weak_ptr<const char> _detectorLife;
    bool _interacting = false;
    glm::vec2 _mousePosition{0.f};
};
