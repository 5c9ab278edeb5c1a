#pragma once

#include "missions/ShootedScript.h"

class IHealthBar;

// A target with health: hits wear it down and only the hit that empties it kills; the points counted are
// never more than the health left. Its bar follows it on the HUD while it is damaged.
//   {"type": "HTargetShootedScript", "anim": "@:Animator"}
class HTargetShootedScript : public ShootedScript {
public:
    void TakeDamage(float points, bool isPerfect, bool isHeadShot) override;
    void TargetDead() override;

    float Health() const { return health; }
    float CurrentHealth() const { return currentHealth; }
    IHealthBar* HealthBar() const { return healthBar; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float health = 0;
    float currentHealth = 0;
    IHealthBar* healthBar = nullptr;
    platform::Ref<platform::Component> healthBarComponent; // tells whether the bar is still there
    bool showHpOnHit = true;
};

// A health target that never falls: at 0 health it stays up, and later hits score nothing.
//   {"type": "HTargetShootedScriptUndestroy", "anim": "@:Animator"}
class HTargetShootedScriptUndestroy : public HTargetShootedScript {
public:
    void TakeDamage(float points, bool isPerfect, bool isHeadShot) override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
};
