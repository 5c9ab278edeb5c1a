#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
}

class ShootedScript;

// A hit zone of a target (its head, its body, the bull's eye), on the zone's collider object:
//   {"type": "Points", "points": 50, "isHeadShot": true, "isPerfect": false}
// "shootedScript" may name the target; by default it is the one on the zone's root.
class Points : public platform::Component {
public:
    // The rifle's hit routine: passes the zone's points and kinds to its target. A zone switched off (its
    // target is dead) takes no hit.
    void AddPoints();

    float PointsValue() const { return points; }
    bool IsHeadShot() const { return isHeadShot; }
    bool IsPerfect() const { return isPerfect; }

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<ShootedScript> shootedScript;
    float points = 0;
    bool isHeadShot = false;
    bool isPerfect = false;
};
