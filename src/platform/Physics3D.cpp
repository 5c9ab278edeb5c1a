#include "platform/Physics3D.h"

#include "platform/Rigidbody.h"

namespace platform {

void Physics3D::Step(int steps, float step) {
    if (steps <= 0) return;
    _bodies.ForEach([&](Rigidbody& body) { body.Advance(steps, step, _gravity); });
}

} // namespace platform
