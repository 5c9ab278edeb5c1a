#pragma once

#include "platform/Event.h"

namespace platform {
class RectTransform;
}

// A tile the step scroller can bring to the middle of its strip. The centred, selected tile is the active
// one; tapping any other asks the scroller to bring it to the middle (ClickedForNavigation).
class IPageTile {
public:
    virtual ~IPageTile() = default;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
    virtual platform::Event<IPageTile&>& ClickedForNavigation() = 0;
    virtual platform::RectTransform& RectTransform() const = 0;
};
