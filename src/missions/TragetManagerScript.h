#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

class InstiateTragets;
class InstiateTragetForMoveTraget;

// The level's target rig: decides how many targets come up in each wave and at which of its spawn points
// (descendants tagged "SimpleSpawnPoints" for fixed targets, "SpawnPointsForMove" for moving ones). A new
// wave comes once the last target of the previous one has left. Content, on the rig's root:
//   {"type": "TragetManagerScript"}
class TragetManagerScript : public platform::Component {
public:
    struct InitObj {
        int maxTragetAtTime = 1;
        float timeOutForTraget = 0;
        float speedOfTheTraget = 1;
        float targetHP = 100;
        float scaleOfTraget = 1;
        float selectProbalitiesForMove = 0;
    };

    static TragetManagerScript* Instance() { return _instance.Get().Get(); }

    void Init(const InitObj& t);
    // Spawns a wave: one target at first, later between 1 and the room left under the cap.
    void InstiateTraget();
    // A target has left: the leave routine may spawn the next wave.
    void DestroyedOne();
    // A spawn point is free again.
    void FreeSimple(InstiateTragets& point);
    void FreeMove(InstiateTragetForMoveTraget& point);

    int maxTragetsAtATime = 1;
    float timeOutForTraget = 0;
    float speedOfTraget = 1;
    float scaleOfTraget = 1;
    float selectableProForMove = 0;
    float targetHealth = 100;
    float bulletHoleScale = 1;
    int currentTragetCount = 0;
    int totalCountForProbality = 0;

    const std::vector<platform::Ref<InstiateTragets>>& SimpleTragets() const { return simpleTragetList; }
    const std::vector<platform::Ref<InstiateTragetForMoveTraget>>& MoveTragets() const {
        return moveTragetList;
    }
    std::size_t FreeSimpleCount() const { return avaliableSimpleTragetList.size(); }
    std::size_t FreeMoveCount() const { return avaliableMoveTragetList.size(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine DestroyedCor();
    // Parents the new target under the rig for its scale, then lets it go.
    void Place(platform::SceneObject& target);
    bool SpawnSimple(std::size_t freeIndex);
    bool SpawnMove(std::size_t freeIndex);

    static inline ClassWide<platform::Ref<TragetManagerScript>> _instance;

    std::vector<platform::Ref<InstiateTragets>> simpleTragetList;
    std::vector<platform::Ref<InstiateTragets>> avaliableSimpleTragetList;
    std::vector<platform::Ref<InstiateTragetForMoveTraget>> moveTragetList;
    std::vector<platform::Ref<InstiateTragetForMoveTraget>> avaliableMoveTragetList;
    bool isStart = true;
};
