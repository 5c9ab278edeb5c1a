#pragma once

#include <glm/glm.hpp>

// Where the pointer is, in screen pixels. Angular detectors read it through this, so that a scripted
// finger can stand in for the real pointer.
class IMousePointerProvider {
public:
    virtual ~IMousePointerProvider() = default;
    virtual glm::vec2 MousePosition() const = 0;
};

// The real pointer: the position of the first finger on the screen (the last known one when none is down).
class DefaultMousePointerProvider : public IMousePointerProvider {
public:
    glm::vec2 MousePosition() const override;
};
