#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

// A moving spawn point of a target rig (tagged "SpawnPointsForMove"): its targets wait a moment, then
// walk back and forth between its two turning points until shot.
//   {"type": "InstiateTragetForMoveTraget", "tragetPref": "missions/targets/Man.json", "waitTime": 0.5,
//    "start": "@Start", "end": "@End"}
class InstiateTragetForMoveTraget : public platform::Component {
public:
    // Creates a target at the start walking at `sp`; null without a template.
    platform::SceneObject* InstiateTra(float sp);
    // Where a walking target is at this game time: PingPong(time x speed / 10, 1) of the way.
    glm::vec3 PositionAt(double gameTime) const;
    std::size_t MovingCount() const { return gos.size(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::Routine StartMoving(platform::Ref<platform::SceneObject> target);

    platform::ObjectTemplate tragetPref;
    float waitTime = 0;
    platform::Ref<platform::SceneObject> start;
    platform::Ref<platform::SceneObject> end;
    std::vector<platform::Ref<platform::SceneObject>> gos;
    float speed = 1;
    bool goLeft = false;
    float distance = 0;
};
