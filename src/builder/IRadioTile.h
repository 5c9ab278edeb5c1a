#pragma once

#include "platform/Event.h"

#include <functional>

// One of a row of tiles of which at most one is selected (the material explorer's tint tiles).
class IRadioTile {
public:
    virtual ~IRadioTile() = default;
    virtual platform::Event<IRadioTile&>& OnClick() = 0;
    virtual bool selected() const = 0;
    // While false, a click on the tile reports nothing.
    virtual bool interaction() const = 0;
    virtual void SetInteraction(bool interaction) = 0;
    // Selects or deselects the tile; `onFinished` runs once what it shows has finished appearing or going.
    virtual void SetSelected(bool selected, std::function<void()> onFinished) = 0;
};
