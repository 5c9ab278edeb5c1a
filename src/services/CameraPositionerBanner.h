#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

namespace platform {
class ComponentRegistry;
}

// Moves its object (a camera) to height `_yPos` while the banner shows, back to 0 when it does not.
// Content:
//   {"type": "CameraPositionerBanner", "_yPos": 0.6}
class CameraPositionerBanner : public platform::Component {
public:
    void Reposition();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { Reposition(); }

private:
    float _yPos = 0;
    platform::Subscription _bannerUpdates;
};
