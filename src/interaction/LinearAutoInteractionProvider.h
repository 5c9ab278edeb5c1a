#pragma once

#include "core/IUpdatable.h"
#include "interaction/AutoInteractionProvider.h"
#include "platform/Object.h"

#include <memory>

class LinearInteractionDetector;

// A scripted finger that drags one part along its detector's axis at a steady pace. Its owner steps it
// every frame while it is applied. A finger that goes while still down lifts first, so its part is not
// left held.
class LinearAutoInteractionProvider : public AutoInteractionProvider, public IUpdatable {
public:
    explicit LinearAutoInteractionProvider(LinearInteractionDetector& detector);
    ~LinearAutoInteractionProvider() override;

    // Drag units (screen pixels) per second.
    float Speed = 300;
    // Along the detector's axis (true) or against it.
    bool PositiveDirection = true;
    bool Interacting() const { return _interacting; }

    // While down: one step of Speed × frame time along the axis as it is now.
    void Update() override;
    // Puts the finger down on the detector's touch object.
    void Start() override;
    void Stop() override;

private:
    LinearInteractionDetector* Detector() const;

    LinearInteractionDetector* _interactionDetector;
    // The detector's own events go with it: once this expires the detector is not touched again.
    std::weak_ptr<const char> _detectorLife;
    bool _interacting = false;
};
