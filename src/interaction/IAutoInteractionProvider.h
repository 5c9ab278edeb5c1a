#pragma once

#include "interaction/IInteractionProvider.h"

// A scripted finger: it raises the same gestures as the touch screen, with computed values, so that a
// script works a part exactly as a player would. Start puts the finger down on its part, Stop lifts it.
class IAutoInteractionProvider : public IInteractionProvider {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
};
