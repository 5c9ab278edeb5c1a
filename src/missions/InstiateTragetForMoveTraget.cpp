/*
 * Creates targets at the start point and moves them along one back-and-forth path. InstiateTra
 * creates a target and starts StartMoving, which puts it into gos after waitTime; from then on
 * Update places it from the game time. OnShooted takes it out of gos again, so it stops moving.
 * OnDestroyed passes the point to TragetManagerScript::FreeMove.
 */
#include "missions/InstiateTragetForMoveTraget.h"

#include "missions/LevelManager.h"
#include "missions/ShootedScript.h"
#include "missions/TragetManagerScript.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <cmath>

namespace {
// 0 -> 1 -> 0 over a period of 2 x length.
float PingPong(double t, float length) {
    const double period = 2.0 * length;
    double phase = std::fmod(t, period);
    // fmod keeps the sign of t, so with length 1 a t of -0.25 is lifted to phase 1.75, which gives
    // 0.25. A t of 1.25 needs no lift and gives 0.75.
    if (phase < 0) phase += period;
    return static_cast<float>(length - std::abs(phase - length));
}
} // namespace

platform::SceneObject* InstiateTragetForMoveTraget::InstiateTra(float sp) {
    if (!tragetPref) return nullptr;
    if (LevelManager* level = LevelManager::Instance()) ++level->totalTraget;
    // The speed belongs to the point, so a new target also changes the pace of those already
    // walking.
    speed = sp;
    platform::SceneObject& target = Engine().Instantiate(tragetPref);
    target.Transform().SetPosition(start->Transform().Position());
    platform::Ref<platform::SceneObject> handle(&target);
    if (ShootedScript* shooted = target.GetComponent<ShootedScript>()) {
        shooted->Init(Object().Parent());
        // The handlers hold a Ref and test it, since the target can outlive the point.
        platform::Ref<InstiateTragetForMoveTraget> self(this);
        shooted->OnShooted.Subscribe([self](platform::SceneObject& shot) {
            if (self)
                std::erase_if(self->gos, [&](const auto& each) { return each.Get() == &shot || !each; });
        });
        shooted->OnDestroyed.Subscribe([self] {
            if (self)
                if (TragetManagerScript* manager = TragetManagerScript::Instance()) manager->FreeMove(*self);
        });
    }
    StartRoutine(StartMoving(handle));
    return &target;
}

platform::Routine InstiateTragetForMoveTraget::StartMoving(platform::Ref<platform::SceneObject> target) {
    co_await platform::Seconds{waitTime};
    if (!target) co_return;
    // A target shot while it still waited stays where it fell.
    if (ShootedScript* shooted = target->GetComponent<ShootedScript>(); shooted && shooted->IsDead())
        co_return;
    gos.push_back(target);
}

glm::vec3 InstiateTragetForMoveTraget::PositionAt(double gameTime) const {
    const glm::vec3 from = start->Transform().Position();
    const glm::vec3 to = end->Transform().Position();
    // One way takes 10 / speed seconds. At speed 2 and time 7.5 PingPong gets 1.5 and returns 0.5,
    // halfway back to the start.
    return from + (to - from) * PingPong(gameTime * speed / 10.0, 1.f);
}

void InstiateTragetForMoveTraget::Update() {
    // Targets that are gone must leave the list first, as the loop below dereferences its entries
    // unchecked.
    std::erase_if(gos, [](const auto& each) { return !each; });
    if (gos.empty()) return;
    const glm::vec3 at = PositionAt(Engine().Clock().Time());
    for (const auto& target : gos) target->Transform().SetPosition(at);
}

void InstiateTragetForMoveTraget::Register(platform::ComponentRegistry& registry) {
    registry.Register<InstiateTragetForMoveTraget>(
        "InstiateTragetForMoveTraget", [](InstiateTragetForMoveTraget& point, platform::FieldReader& fields) {
            fields.Require("tragetPref", point.tragetPref);
            fields.Read("waitTime", point.waitTime);
            fields.Require("start", point.start);
            fields.Require("end", point.end);
            fields.Read("goLeft", point.goLeft);
        });
}
