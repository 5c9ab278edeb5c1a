/*
 * Gives shooting targets health that lasts between hits. Start takes the health from the target
 * manager and a bar from the UI manager, TakeDamage lowers currentHealth and scores the points
 * that counted, and Update passes the remaining share to the bar. The bar is held twice: healthBar
 * for the calls, and healthBarComponent to notice when it is gone. The second class handles hits
 * itself, so running out of health counts the target as shot without calling TargetDead.
 */
#include "missions/HTargetShootedScript.h"

#include "missions/HealthBarScript.h"
#include "missions/LevelManager.h"
#include "missions/TragetManagerScript.h"
#include "missions/UIManagerScript.h"
#include "platform/ComponentRegistry.h"

void HTargetShootedScript::Start() {
    ShootedScript::Start();
    TragetManagerScript* manager = TragetManagerScript::Instance();
    // Without a target manager a target has 100 health.
    health = currentHealth = manager ? manager->targetHealth : 100.f;
    if (UIManagerScript* ui = UIManagerScript::Instance()) healthBar = ui->GetNewHealthBar();
    // IHealthBar is not a Component, so the cast reaches the component side of the same object.
    if (auto* bar = dynamic_cast<platform::Component*>(healthBar)) healthBarComponent = bar;
    if (healthBar) healthBar->Init(Transform().Position(), 1);
}

void HTargetShootedScript::Update() {
    // A raw pointer does not notice that its object is gone, so it is cleared before the use
    // below.
    if (!healthBarComponent) healthBar = nullptr;
    // With 70 of 100 health left the bar gets 0.7. At full health it is not updated.
    if (showHpOnHit && !isDead && currentHealth < health && healthBar)
        healthBar->UpdateHealth(Transform().Position(), currentHealth / health);
}

void HTargetShootedScript::TakeDamage(float points, bool isPerfect, bool isHeadShot) {
    if (isDead) return;
    float counted = points;
    // With 30 health left, a hit of 50 counts 30. A hit of exactly 30 also kills, because the
    // comparison is strict.
    if (points < currentHealth) {
        currentHealth -= points;
    } else {
        counted = currentHealth;
        currentHealth = 0;
        TargetDead();
    }
    AddToScore(counted);
    UpdateUI(counted, isPerfect, isHeadShot);
}

void HTargetShootedScript::TargetDead() {
    ShootedScript::TargetDead();
    if (!healthBarComponent || healthBarComponent->IsDestroyed()) healthBar = nullptr;
    if (healthBar) healthBar->OnDead();
    // Forgetting the bar keeps OnDestroy from ending it a second time.
    healthBar = nullptr;
}

void HTargetShootedScript::OnDestroy() {
    ShootedScript::OnDestroy();
    // A target removed while its bar still shows takes the bar with it.
    if (healthBarComponent && !healthBarComponent->IsDestroyed() && !isDead && healthBar) healthBar->OnDead();
}

void HTargetShootedScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<HTargetShootedScript>("HTargetShootedScript", &ShootedScript::ReadFields);
}

void HTargetShootedScriptUndestroy::Start() {
    HTargetShootedScript::Start();
    // Stops Update from passing health to the bar that the base Start asked for.
    showHpOnHit = false;
}

void HTargetShootedScriptUndestroy::TakeDamage(float points, bool isPerfect, bool isHeadShot) {
    float counted = points;
    // Tested first so that shootedTraget goes up only on the hit that empties the health. With 100
    // health, three hits of 60 count 60, 40 and 0.
    if (currentHealth <= 0) {
        counted = 0;
    } else if (points < currentHealth) {
        currentHealth -= points;
    } else {
        counted = currentHealth;
        currentHealth = 0;
        if (LevelManager* level = LevelManager::Instance()) ++level->shootedTraget;
    }
    AddToScore(counted);
    UpdateUI(counted, isPerfect, isHeadShot);
}

void HTargetShootedScriptUndestroy::Register(platform::ComponentRegistry& registry) {
    registry.Register<HTargetShootedScriptUndestroy>("HTargetShootedScriptUndestroy",
                                                     &ShootedScript::ReadFields);
}
