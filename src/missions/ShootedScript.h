#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class Animator;
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

// A target on the range: a hit adds its zone's points to the mission score, shows what kind of hit it was
// and plays the death animation, whose end calls DestroyTraget. Content, on the target's root:
//   {"type": "ShootedScript", "anim": "@:Animator"}
// with the bool "Shooted" and the trigger "TimeUp" on that state machine.
class ShootedScript : public platform::Component {
public:
    // The target that was shot (its object); the target itself turns its colliders off on it.
    platform::Event<platform::SceneObject&> OnShooted;
    // The target has left the range.
    platform::Event<> OnDestroyed;

    void Init(platform::SceneObject* t) { creator = t; }
    virtual void TakeDamage(float points, bool isPerfect, bool isHeadShot);
    virtual void TargetDead();
    // The end of the death or time-out animation.
    void DestroyTraget();
    void DisableColliders();
    // Counts the hit and shows "<kind><points> POINTS!" where the rifle is.
    void UpdateUI(float points, bool isPerfect, bool isHeadShot);

    bool IsDead() const { return isDead; }
    platform::Animator* Anim() const { return anim.Get(); }

    // The text of a hit: "GREAT SHOT " (head and perfect), "HEAD SHOT ", "PERFECT " or nothing, then the
    // points as the shortest text that reads back as the same number, then " POINTS!".
    static std::string HitText(float points, bool isPerfect, bool isHeadShot);

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    static void ReadFields(ShootedScript& target, platform::FieldReader& fields);
    // Adds the points to the score and shows them on the HUD.
    static void AddToScore(float points);

    platform::Ref<platform::SceneObject> creator; // the spawn point's parent
    platform::Ref<platform::Animator> anim;
    bool isDead = false;

private:
    platform::EventToken _shootedToken;
    bool _destroyed = false;
};
