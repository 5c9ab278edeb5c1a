#pragma once

#include "platform/Component.h"

namespace platform {
class ComponentRegistry;
}

// Spins its object clockwise about its own z axis, `_speed` degrees per second (a loading wheel).
// Content: {"type": "AutoRotation", "_speed": 50}
class AutoRotation : public platform::Component {
public:
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    float _speed = 50;
};
