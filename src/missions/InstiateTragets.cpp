/*
 * Puts a target at the point's own position and remembers it in go. InstiateTra counts the target,
 * ties its destruction to TragetManagerScript::FreeSimple and, for a non-zero time, starts TimeUp.
 * That routine sets the "TimeUp" trigger on the animator of the target held at that moment and
 * then lets go of it.
 */
#include "missions/InstiateTragets.h"

#include "missions/LevelManager.h"
#include "missions/ShootedScript.h"
#include "missions/TragetManagerScript.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

platform::SceneObject* InstiateTragets::InstiateTra(float timeUP) {
    if (!tragetPref) return nullptr;
    if (LevelManager* level = LevelManager::Instance()) ++level->totalTraget;
    platform::SceneObject& target = Engine().Instantiate(tragetPref);
    target.Transform().SetPosition(Transform().Position());
    go = &target;
    if (ShootedScript* shooted = target.GetComponent<ShootedScript>()) {
        platform::Ref<InstiateTragets> self(this);
        shooted->OnDestroyed.Subscribe([self] {
            if (self)
                if (TragetManagerScript* manager = TragetManagerScript::Instance())
                    manager->FreeSimple(*self);
        });
        shooted->Init(Object().Parent());
    }
    // Tied to the point, not to this target: a later target of the point may receive it.
    if (timeUP != 0) StartRoutine(TimeUp(timeUP));
    return &target;
}

platform::Routine InstiateTragets::TimeUp(float seconds) {
    co_await platform::Seconds{seconds};
    // go can be empty here, if its target was destroyed or an earlier timer already released it.
    if (go)
        if (ShootedScript* shooted = go->GetComponent<ShootedScript>())
            if (platform::Animator* anim = shooted->Anim()) anim->SetTrigger("TimeUp");
    go = nullptr;
}

void InstiateTragets::Register(platform::ComponentRegistry& registry) {
    registry.Register<InstiateTragets>("InstiateTragets",
                                       [](InstiateTragets& point, platform::FieldReader& fields) {
                                           fields.Require("tragetPref", point.tragetPref);
                                       });
}
