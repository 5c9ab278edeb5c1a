#pragma once

#include "platform/Event.h"

// A panel that needs the bottom strip of the build screen for a while (the material explorer). It raises
// OnCompleteUseBottomSpace once it no longer needs the strip, so the panel that gave it up takes it back.
class IBottomClearable {
public:
    virtual ~IBottomClearable() = default;
    virtual platform::Event<IBottomClearable*>& OnCompleteUseBottomSpace() = 0;
};
