#pragma once

#include "core/ISceneObject.h"
#include "platform/Event.h"

// A tile that shows one data item of a tile panel. Clicked is raised when the player acts on the tile
// (for a scroller's tile: a tap on the centred one).
template <class T>
class ITileUI : public ISceneObject {
public:
    virtual platform::Event<ITileUI<T>&>& Clicked() = 0;
    virtual const T& Tile() const = 0;
    virtual void SetTile(T tile) = 0;
};
