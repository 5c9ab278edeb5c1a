#pragma once

#include "app/ShowState.h"

#include <functional>

// Something on screen that shows and hides, optionally animated. `onFinished` may be empty.
class IShowHideable {
public:
    virtual ~IShowHideable() = default;

    virtual bool Showing() const = 0;
    virtual ShowState CurrentShowState() const = 0;
    virtual void Show(bool animate, std::function<void()> onFinished) = 0;
    virtual void Hide(bool animate, std::function<void()> onFinished) = 0;
};
