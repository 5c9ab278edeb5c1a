/*
 * Reads the real pointer from the current engine's input on each call.
 */
#include "interaction/IMousePointerProvider.h"

#include "platform/Engine.h"
#include "platform/Input.h"

glm::vec2 DefaultMousePointerProvider::MousePosition() const {
    return platform::Engine::Current().Input().PointerPosition();
}
