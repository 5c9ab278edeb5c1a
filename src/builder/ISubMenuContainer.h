#pragma once

#include "platform/Event.h"

// A panel that may open a sub-menu of its own (the build panel's part browser). Tutorials watch it to
// know when the player has gone one level down.
class ISubMenuContainer {
public:
    virtual ~ISubMenuContainer() = default;
    // A sub-menu is open.
    virtual bool ShowingSubMenu() const = 0;
    // Raised with the container and whether a sub-menu is open now, each time that changes.
    virtual platform::Event<ISubMenuContainer&, bool>& OnSubMenuStateChanged() = 0;
};
