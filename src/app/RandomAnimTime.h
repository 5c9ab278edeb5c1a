#pragma once

#include "platform/Component.h"

#include <string>

namespace platform {
class ComponentRegistry;
}

// Starts its animation player's clip somewhere random, so that copies of one object do not move in step.
// Content: {"type": "RandomAnimTime", "_animName": "Idle"}
class RandomAnimTime : public platform::Component {
public:
    static constexpr float EarliestTime = 0.1f;
    static constexpr float LatestTime = 0.6f;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    std::string _animName;
};
