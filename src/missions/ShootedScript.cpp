/*
 * Takes a target from its first hit to its removal. TakeDamage shows the hit, adds the score and
 * calls TargetDead, which raises OnShooted; the target's own subscription then switches off its
 * colliders and hit zones. DestroyTraget later removes the object and tells the listeners and the
 * target manager. Two flags, isDead and _destroyed, let each of these stages happen once.
 */
#include "missions/ShootedScript.h"

#include "app/FloatingTextController.h"
#include "missions/GamePlayPannelScript.h"
#include "missions/LevelManager.h"
#include "missions/NumberText.h"
#include "missions/Points.h"
#include "missions/TragetManagerScript.h"
#include "platform/Animator.h"
#include "platform/Collider3D.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

std::string ShootedScript::HitText(float points, bool isPerfect, bool isHeadShot) {
    // The combined case has to be tested first, or a perfect head shot would read as a plain one.
    // A head shot worth 50 gives "HEAD SHOT 50 POINTS!".
    const char* prefix = isHeadShot && isPerfect ? "GREAT SHOT "
                         : isHeadShot            ? "HEAD SHOT "
                         : isPerfect             ? "PERFECT "
                                                 : "";
    return prefix + NumberText(points) + " POINTS!";
}

void ShootedScript::OnEnable() {
    // The token is kept so that OnDisable can take back this subscription; enabling the target
    // again makes a new one.
    _shootedToken = OnShooted.Subscribe([this](platform::SceneObject&) { DisableColliders(); });
}

void ShootedScript::OnDisable() { OnShooted.Unsubscribe(_shootedToken); }

void ShootedScript::Start() {}

void ShootedScript::AddToScore(float points) {
    // The level and the HUD are looked up separately, so the score still counts when there is no
    // HUD.
    if (LevelManager* level = LevelManager::Instance()) level->score += points;
    if (GamePlayPannelScript* hud = GamePlayPannelScript::Instance()) hud->UpdatePointsWon(points);
}

void ShootedScript::TakeDamage(float points, bool isPerfect, bool isHeadShot) {
    // A target scores once: later hits add no points, no text and no count.
    if (isDead) return;
    UpdateUI(points, isPerfect, isHeadShot);
    AddToScore(points);
    TargetDead();
}

void ShootedScript::UpdateUI(float points, bool isPerfect, bool isHeadShot) {
    LevelManager* level = LevelManager::Instance();
    if (level) ++level->shootedTraget;
    // Without a level there is no gun point, so the text appears at the target itself.
    FloatingTextController::CreateFloatingText(HitText(points, isPerfect, isHeadShot),
                                               level ? level->GunPoint() : Transform().Position());
}

void ShootedScript::TargetDead() {
    // Set before the event, so that a listener that calls TakeDamage again is turned away.
    isDead = true;
    if (anim) anim->SetBool("Shooted", true);
    OnShooted.Raise(Object());
}

void ShootedScript::DisableColliders() {
    for (platform::Collider3D* collider : Object().GetComponentsInChildren<platform::Collider3D>(true))
        collider->SetEnabled(false);
    // A switched-off zone makes Points::AddPoints return early, so a bullet still in flight
    // towards a dead target scores nothing through it.
    for (Points* zone : Object().GetComponentsInChildren<Points>(true)) zone->SetEnabled(false);
}

void ShootedScript::DestroyTraget() {
    // A second call would raise OnDestroyed again and count the same target twice in the manager.
    if (_destroyed) return;
    _destroyed = true;
    Engine().Destroy(Object());
    OnDestroyed.Raise();
    if (TragetManagerScript* manager = TragetManagerScript::Instance()) manager->DestroyedOne();
}

void ShootedScript::OnDestroy() {}

void ShootedScript::ReadFields(ShootedScript& target, platform::FieldReader& fields) {
    fields.Read("anim", target.anim);
}

void ShootedScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShootedScript>("ShootedScript", &ShootedScript::ReadFields);
    registry.Methods().Add("DestroyTraget", &ShootedScript::DestroyTraget);
}
