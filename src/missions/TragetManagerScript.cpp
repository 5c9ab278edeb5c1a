/*
 * Keeps waves of targets coming from a fixed set of spawn points. Start gathers the points, copies
 * them into the free lists and brings up the first target; each spawn takes its point off a free
 * list, and FreeSimple or FreeMove puts it back. Place raises currentTragetCount, and the routine
 * behind DestroyedOne lowers it and calls InstiateTraget once it reaches zero. Init has to come
 * before Start, which already uses the cap and the scale.
 */
#include "missions/TragetManagerScript.h"

#include "core/CommonExtension.h"
#include "missions/InstiateTragetForMoveTraget.h"
#include "missions/InstiateTragets.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

#include <algorithm>
#include <random>

namespace {
// Walks all descendants depth first, parents before their children, without testing the object
// itself. The search goes on below a match, so nested points are found too.
template <class T>
void CollectTagged(platform::SceneObject& object, const char* tag, std::vector<platform::Ref<T>>& out) {
    for (platform::SceneObject* child : object.Children()) {
        if (child->CompareTag(tag))
            if (T* point = child->GetComponent<T>()) out.emplace_back(point);
        CollectTagged(*child, tag, out);
    }
}

float Draw01() { return std::uniform_real_distribution<float>(0.f, 1.f)(CommonExtension::Generator()); }
} // namespace

void TragetManagerScript::Awake() { _instance.Get() = platform::Ref<TragetManagerScript>(this); }

void TragetManagerScript::Init(const InitObj& t) {
    maxTragetsAtATime = t.maxTragetAtTime;
    timeOutForTraget = t.timeOutForTraget;
    speedOfTraget = t.speedOfTheTraget;
    targetHealth = t.targetHP;
    scaleOfTraget = t.scaleOfTraget;
    selectableProForMove = t.selectProbalitiesForMove;
}

void TragetManagerScript::Start() {
    CollectTagged(Object(), "SimpleSpawnPoints", simpleTragetList);
    CollectTagged(Object(), "SpawnPointsForMove", moveTragetList);
    // The full lists stay untouched from here on: they tell a level without such points from one
    // whose points are all taken.
    avaliableSimpleTragetList = simpleTragetList;
    avaliableMoveTragetList = moveTragetList;
    // The sum of 1 up to the cap: a cap of 4 gives 10.
    for (int i = 1; i <= maxTragetsAtATime; ++i) totalCountForProbality += i;
    InstiateTraget();
    bulletHoleScale = scaleOfTraget;
}

// The scale is set while the target hangs under the rig, so it is relative to the rig's own; the
// order of these calls matters.
void TragetManagerScript::Place(platform::SceneObject& target) {
    target.SetParent(&Object(), true);
    target.Transform().SetLocalScale(glm::vec3(scaleOfTraget));
    target.SetParent(nullptr, true);
    ++currentTragetCount;
}

// The point leaves the free list before it is used, so it can't be drawn twice. A reference that
// has gone empty is dropped and gives false; true means the point was tried, even if no target
// came.
bool TragetManagerScript::SpawnSimple(std::size_t freeIndex) {
    if (freeIndex >= avaliableSimpleTragetList.size()) return false;
    platform::Ref<InstiateTragets> point = avaliableSimpleTragetList[freeIndex];
    avaliableSimpleTragetList.erase(avaliableSimpleTragetList.begin() +
                                    static_cast<std::ptrdiff_t>(freeIndex));
    if (!point) return false;
    if (platform::SceneObject* target = point->InstiateTra(timeOutForTraget)) Place(*target);
    return true;
}

bool TragetManagerScript::SpawnMove(std::size_t freeIndex) {
    if (freeIndex >= avaliableMoveTragetList.size()) return false;
    platform::Ref<InstiateTragetForMoveTraget> point = avaliableMoveTragetList[freeIndex];
    avaliableMoveTragetList.erase(avaliableMoveTragetList.begin() + static_cast<std::ptrdiff_t>(freeIndex));
    if (!point) return false;
    if (platform::SceneObject* target = point->InstiateTra(speedOfTraget)) Place(*target);
    return true;
}

void TragetManagerScript::InstiateTraget() {
    auto& random = CommonExtension::Generator();
    // The count must be above 0, since count - 1 would wrap round to a huge index; hence the empty
    // checks before each call.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // The first wave is a single target: a random fixed point if the level has fixed ones,
    // otherwise the first moving point.
    if (isStart) {
        isStart = false;
        if (!simpleTragetList.empty()) {
            if (!avaliableSimpleTragetList.empty()) SpawnSimple(pick(avaliableSimpleTragetList.size()));
        } else if (!avaliableMoveTragetList.empty()) {
            SpawnMove(0);
        }
        return;
    }
    // From 1 up to, but not including, the room left under the cap.
    const int upper = maxTragetsAtATime - currentTragetCount;
    // With a cap of 5 and no targets up, this draws 1 to 4. Room of 1 or less skips the draw,
    // whose range would be upside down.
    const int count = upper <= 1 ? 1 : std::uniform_int_distribution<int>(1, upper - 1)(random);
    const float forMove = std::clamp(selectableProForMove, 0.f, 2.f);
    for (int i = 0; i < count; ++i) {
        const float r = Draw01();
        // A selectableProForMove of 1 or more picks moving points whenever the level has them.
        // When just one fixed point is free, the turn goes to a moving point whatever was drawn.
        const bool toMove =
            (r <= forMove && !moveTragetList.empty()) || avaliableSimpleTragetList.size() == 1;
        if (toMove) {
            if (!avaliableMoveTragetList.empty()) SpawnMove(pick(avaliableMoveTragetList.size()));
        } else if (!avaliableSimpleTragetList.empty()) {
            SpawnSimple(pick(avaliableSimpleTragetList.size()));
        }
    }
}

// No check for duplicates: a point must be freed once per use, or it could be drawn while taken.
void TragetManagerScript::FreeSimple(InstiateTragets& point) {
    avaliableSimpleTragetList.emplace_back(&point);
}

void TragetManagerScript::FreeMove(InstiateTragetForMoveTraget& point) {
    avaliableMoveTragetList.emplace_back(&point);
}

void TragetManagerScript::DestroyedOne() { StartRoutine(DestroyedCor()); }

platform::Routine TragetManagerScript::DestroyedCor() {
    // Points freed before the next frame are back in the lists when a new wave draws from them.
    co_await platform::NextFrame{};
    --currentTragetCount;
    if (currentTragetCount <= 0) {
        currentTragetCount = 0;
        InstiateTraget();
        co_return;
    }
    // The chance of an early wave is worked out in whole numbers, as the game always has: it is 0 for any
    // cap of 2 or more, so in play only the last target's leaving brings the next wave.
    const int chance = currentTragetCount * (1 / std::max(1, totalCountForProbality));
    // The second test is needed because a draw of exactly 0 would pass the first with no chance at
    // all.
    if (Draw01() <= static_cast<float>(chance) && chance > 0) InstiateTraget();
}

void TragetManagerScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<TragetManagerScript>("TragetManagerScript");
}
