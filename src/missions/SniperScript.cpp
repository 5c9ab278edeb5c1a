#include "missions/SniperScript.h"

#include "core/SimpleCoroutine.h"
#include "missions/ToughScriptForSnipper.h"
#include "platform/Animator.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/Collider3D.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ParticleEffect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using platform::Ref;
using platform::SceneObject;

namespace {

// Moves `from` towards `to` by at most `step`.
glm::vec2 StepTowards(glm::vec2 from, glm::vec2 to, float step) {
    const glm::vec2 gap = to - from;
    const float length = glm::length(gap);
    // A gap no longer than the step lands exactly on the goal, so there is no overshoot. The zero
    // test keeps a negative step from dividing by a zero length.
    return length <= step || length == 0 ? to : from + gap / length * step;
}

glm::vec2 LocalXY(const SceneObject& object) { return glm::vec2(object.Transform().LocalPosition()); }

void SetLocalXY(SceneObject& object, glm::vec2 xy) {
    const glm::vec3 local = object.Transform().LocalPosition();
    object.Transform().SetLocalPosition({xy, local.z});
}

} // namespace

float SniperScript::BulletDrop(float distance, float speed, float factor) {
    // At distance 500 and speed 1000, t is 0.5 and the fall 0.5 * 0.5 * 4.905 = 1.226; the default
    // factor brings it down to about 0.082. The speed must not be zero.
    const float t = distance / speed;
    return t * (t * 4.905f) * factor;
}

SniperMission& SniperScript::Mission() { return SniperMission::Current(); }

void SniperScript::Init(const InitObj& settings) {
    _isSimulateTimeDelayForShot = settings.effect.isSimulateTimeDelayForShot;
    _isSimulateDroppinBullet = settings.effect.isSimulateDroppinBullet;
    _shootDistance = settings.gunProperties.shootingDistance;
    _bulletSpeed = settings.gunProperties.bulletSpeed;
    bulletsPerRound = settings.gunProperties.bulletPerRound;
    _totalBullets = settings.gunProperties.totalBullets;
    _zoomSize = settings.gunProperties.zoomSize;
    _reloadVec = settings.reloadSettings.reloadVec;
    _lerbRateForReload = settings.reloadSettings.lerbRateForReload;
    _waitForReload = settings.reloadSettings.waitForReload;
}

void SniperScript::Awake() { _instance.Get() = Ref<SniperScript>(this); }

void SniperScript::OnDestroy() {
    // When a newer rifle has already taken the slot in its Awake, the old one must leave it alone.
    if (_instance.Get() == this) _instance.Get() = nullptr;
}

void SniperScript::Start() {
    SniperMission& mission = Mission();
    // Only the mission's first rifle loads itself here; a later one keeps the counts it already
    // has.
    if (mission.IsStart()) {
        avaliableBullets = _totalBullets;
        if (_totalBullets >= bulletsPerRound) {
            currentBulletsInRound = bulletsPerRound;
            // avaliableBullets holds the rounds outside the magazine: 30 in total with 10 per
            // round gives 10 loaded and 20 spare.
            avaliableBullets = _totalBullets - bulletsPerRound;
            mission.SetBulletPannel(currentBulletsInRound);
        }
        mission.SetStarted();
    }
    _reloadButton = Engine().Find("ReloadButton");
    isShootAvaliable = true;
    Object().SetTag(isContinues ? "SniperContinues" : "Sniper");
    vibration = mission.Vibration();
    isAutoReload = mission.AutoReload();
}

void SniperScript::Update() {
    SniperMission& mission = Mission();
    // _ending keeps later frames from starting the routine again, whatever the mission answers
    // about its own state.
    if (currentBulletsInRound + avaliableBullets == 0 && !mission.IsGameOver() && !_ending) {
        _ending = true;
        StartRoutine(EndMission());
    }
    // Lifting a finger arms the empty click again, so holding the fire button on an empty magazine
    // clicks once, not at each attempt.
    for (const platform::Touch& touch : Engine().Input().Touches())
        if (touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled)
            playEmptySoundOnce = true;
}

platform::Routine SniperScript::EndMission() {
    // The game is over before the wait, so Shoot and Reload refuse during that last second.
    Mission().SetGameOver();
    co_await platform::RealSeconds{1.f};
    Mission().RequetToFinishLevel();
}

bool SniperScript::SwayRunning() const {
    const ToughScriptForSnipper* aim = ToughScriptForSnipper::Instance();
    // Without an aim or its animator the answer is false, and no idle sway is resumed after a
    // shot.
    return aim && aim->anim && aim->anim->GetBool("IsIdle");
}

void SniperScript::SetSwayEnabled(bool enabled) const {
    ToughScriptForSnipper* aim = ToughScriptForSnipper::Instance();
    if (!aim) return;
    if (enabled)
        aim->ResumeSway();
    else
        aim->PauseSway();
}

void SniperScript::Shoot() {
    SniperMission& mission = Mission();
    // Nor while the rifles change.
    if (!isShootAvaliable || mission.IsGameOver() || mission.IsChangingWepon()) return;
    const bool isIdle = SwayRunning();
    if (currentBulletsInRound <= 0) {
        if (playEmptySoundOnce) {
            playEmptySoundOnce = false;
            if (_emptySound) _emptySound->Play();
        }
        mission.SetTextForToast("Bullet empty!Reload the Gun");
        return;
    }
    --currentBulletsInRound;
    if (_fireSound) _fireSound->Play();
    mission.SetShootOneBulletForBulletUI();
    mission.CountBulletFired();

    glm::vec3 origin = _centerTrans ? _centerTrans->Transform().Position() : Transform().Position();
    if (_isSimulateDroppinBullet) origin.y -= BulletDrop(_shootDistance, _bulletSpeed, adjustFactor);
    if (auto hit =
            Engine().Physics3D().Raycast(origin, {0, 0, 1}, platform::Physics3D::Unlimited, shootLayer)) {
        const float delay = _isSimulateTimeDelayForShot ? FlightDelay(_shootDistance, _bulletSpeed) : 0.f;
        StartRoutine(HitRoutine(Ref<platform::Collider3D>(hit->collider), hit->point, delay));
    }
    if (_smokeEffect) _smokeEffect->Play();
    StartRoutine(ShootedVibrate(isIdle));
}

void SniperScript::ContinuesShoot() {
    if (!isContinues) return;
    if (Engine().Clock().Time() >= _nextFire) {
        _nextFire += _timeBetweenFire;
        Shoot();
    }
}

platform::Routine SniperScript::HitRoutine(Ref<platform::Collider3D> collider, glm::vec3 point, float delay) {
    if (delay > 0) co_await platform::Seconds{delay};
    // The target may have gone during the bullet's flight.
    if (!collider) co_return;
    SceneObject& hit = collider->Object();
    SceneObject* parent = hit.Parent();
    if (hit.CompareTag("Wall")) {
        // A unit in front of the spot the shot found, so that it is drawn over the wall and stays on that
        // spot from wherever the scope looks (at the depth of the scenery's root it would float in the
        // air between the rifle and the wall, off the spot as soon as the aim moved).
        const glm::vec3 at(point.x, point.y, point.z - 1);
        PlaceHole(parent, at, true, 0, 0);
    } else if (hit.CompareTag("ShootTraget")) {
        SceneObject* board = parent && parent->Parent() ? parent->Parent() : parent;
        PlaceHole(board, point, false, Mission().BulletHoleScale(), -0.1f);
        Mission().HitZone(*collider);
    }
}

void SniperScript::PlaceHole(SceneObject* parent, glm::vec3 position, bool onWall, float targetScale,
                             float localZ) {
    if (!_bulletHole) return;
    // However long the player fires, the oldest hole makes way once there are this many.
    auto& holes = _holes.Get();
    std::erase_if(holes, [](const Ref<SceneObject>& made) { return !made; });
    while (holes.size() >= MaxHoles) {
        if (holes.front()) holes.front()->Destroy();
        holes.pop_front();
    }
    SceneObject& hole = Engine().Instantiate(_bulletHole);
    holes.emplace_back(hole);
    const glm::vec3 templateScale = hole.Transform().LocalScale();
    hole.Transform().SetPosition(position);
    hole.SetParent(parent, true);
    if (onWall) {
        // The hole keeps the size its template gives it in the world, whatever the wall's scale.
        const glm::vec3 parentScale = parent ? parent->Transform().LossyScale() : glm::vec3(1.f);
        glm::vec3 local = templateScale;
        for (int axis = 0; axis < 3; ++axis)
            if (parentScale[axis] != 0) local[axis] = templateScale[axis] / parentScale[axis];
        hole.Transform().SetLocalScale(local);
        Ref<SceneObject> made(hole);
        SimpleCoroutine::Create(&hole, false).Delay(HoleLifetime, [made] {
            if (made) made->Destroy();
        });
    } else {
        hole.Transform().SetLocalScale(glm::vec3(targetScale));
        const glm::vec3 local = hole.Transform().LocalPosition();
        hole.Transform().SetLocalPosition({local.x, local.y, localZ});
    }
}

platform::Routine SniperScript::ShootedVibrate(bool isIdle) {
    ToughScriptForSnipper* aim = ToughScriptForSnipper::Instance();
    if (aim) aim->SwitchOffAnim();
    SetSwayEnabled(false);
    // Stays false until the rifle is back at rest, so a shot cannot start a second recoil from a
    // displaced position.
    isShootAvaliable = false;
    if (gunTrans) {
        SceneObject& rifle = *gunTrans;
        SceneObject* parent = rifle.Parent();
        const glm::vec2 rest = LocalXY(rifle);
        const glm::vec2 goal = rest + _vibrateVec;
        // The parent, which carries the aim, rises by half the recoil. Only the rifle is brought
        // back below; the parent keeps its rise.
        const glm::vec2 parentGoal = (parent ? LocalXY(*parent) : glm::vec2(0.f)) + _vibrateVec * 0.5f;
        // The default rate of 20 gives 20 * 0.03 = 0.6 per step, more than the default recoil of
        // 0.3, so the rifle goes up in one step and down in another. A recoil height of 0.1 or
        // less skips both loops.
        const float step = _lerbRateForVibrate * Step;
        const float upperBound = aim ? aim->minAndMaxY.y : 0.f;
        // Up to the recoil's height, shaking a little sideways; the aim rises with it inside its bounds.
        while (gunTrans && goal.y - LocalXY(rifle).y > 0.1f) {
            const float r = std::uniform_real_distribution<float>(-0.05f, 0.05f)(_shake);
            SetLocalXY(rifle, StepTowards(LocalXY(rifle), {goal.x + r, goal.y}, step));
            if (parent && aim && LocalXY(*parent).y < upperBound)
                SetLocalXY(*parent, StepTowards(LocalXY(*parent), {parentGoal.x + r, parentGoal.y}, step));
            co_await platform::Seconds{Step};
        }
        // gunTrans is tested after each wait, because the model may be destroyed between steps and
        // the reference to it would then dangle.
        while (gunTrans && LocalXY(rifle).y - rest.y > 0.05f) {
            SetLocalXY(rifle, StepTowards(LocalXY(rifle), rest, step));
            co_await platform::Seconds{Step};
        }
        // The loop stops within 0.05 of rest and the sideways shake may remain, so the exact
        // position is restored; otherwise the leftovers would add up from shot to shot.
        if (gunTrans) SetLocalXY(rifle, rest);
    }
    isShootAvaliable = true;
    SetSwayEnabled(true);
    if (isIdle && aim) aim->SwitchOnAnim();
    // Has to come last: ReloadRoutine blocks shots and sway itself, and the lines above would undo
    // that if they ran after it.
    if (currentBulletsInRound <= 0) Reload();
}

void SniperScript::Reload() {
    // A magazine that is partly or even completely full does not stop a reload; with a full one
    // the movement plays and no rounds change hands.
    if (Mission().IsGameOver() || avaliableBullets <= 0 || isReloading) return;
    StartRoutine(ReloadRoutine());
}

platform::Routine SniperScript::ReloadRoutine() {
    isReloading = true;
    if (_reloadSound) _reloadSound->Play();
    SetSwayEnabled(false);
    isShootAvaliable = false;
    SceneObject* rifle = gunTrans.Get();
    const glm::vec2 rest = rifle ? LocalXY(*rifle) : glm::vec2(0.f);
    const glm::vec2 goal = rest + _reloadVec;
    // A rate of 50 gives steps of 1.5, so the default way of about 14 units takes ten steps, or
    // roughly 0.3 seconds each way.
    const float step = _lerbRateForReload * Step;
    while (gunTrans && glm::distance(LocalXY(*gunTrans), goal) > 0.1f) {
        SetLocalXY(*gunTrans, StepTowards(LocalXY(*gunTrans), goal, step));
        co_await platform::Seconds{Step};
    }
    const float soundLength = _reloadSound && _reloadSound->Clip() ? _reloadSound->Clip()->Length() : 0.f;
    // The rounds go in only after half the sound's length, while the rifle is still lowered.
    // Without a clip there is no pause.
    if (soundLength > 0) co_await platform::Seconds{soundLength / 2};

    // Limited by the spare rounds and by the room left: with 3 of 10 loaded and 4 spare, min(4, 7)
    // moves 4 and leaves 7 loaded and none spare. The sum does not change, so a reload cannot set
    // off the mission's end in Update.
    const int moved = std::min(avaliableBullets, bulletsPerRound - currentBulletsInRound);
    if (moved > 0) {
        currentBulletsInRound += moved;
        avaliableBullets -= moved;
    }
    Mission().UpdateBulletUI(currentBulletsInRound);

    while (gunTrans && glm::distance(LocalXY(*gunTrans), rest) > 0.1f) {
        SetLocalXY(*gunTrans, StepTowards(LocalXY(*gunTrans), rest, step));
        co_await platform::Seconds{Step};
    }
    // The way back ends within 0.1 of rest; setting the exact position keeps repeated reloads from
    // shifting the rifle.
    if (gunTrans) SetLocalXY(*gunTrans, rest);
    isShootAvaliable = true;
    SetSwayEnabled(true);
    // Cleared at the very end, so a call to Reload during the way back is ignored too.
    isReloading = false;
}

void SniperScript::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["currentBulletsInRound"] = currentBulletsInRound;
    state["avaliableBullets"] = avaliableBullets;
    state["isShootAvaliable"] = isShootAvaliable;
    state["isReloading"] = isReloading;
}

void SniperScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<SniperScript>("SniperScript", [](SniperScript& rifle, platform::FieldReader& fields) {
        fields.Read("isContinues", rifle.isContinues);
        // With an interval of 0 the next firing time would never advance, and a held button would
        // fire at each call.
        if (fields.Read("timeBetweenFire", rifle._timeBetweenFire) && !(rifle._timeBetweenFire > 0))
            fields.Fail("timeBetweenFire", "must be greater than 0");
        fields.Read("vibrateVec", rifle._vibrateVec);
        // A rate of 0 would make the recoil's step zero, and its loop would never reach the goal.
        if (fields.Read("lerbRateForVibrate", rifle._lerbRateForVibrate) && !(rifle._lerbRateForVibrate > 0))
            fields.Fail("lerbRateForVibrate", "must be greater than 0");
        fields.Read("gunTrans", rifle.gunTrans);
        fields.Read("adjustFactor", rifle.adjustFactor);
        fields.Read("bulletHole", rifle._bulletHole);
        fields.Read("fireSound", rifle._fireSound);
        fields.Read("reloadSound", rifle._reloadSound);
        fields.Read("emptySound", rifle._emptySound);
        fields.Read("shootLayer", rifle.shootLayer);
        fields.Read("centerTrans", rifle._centerTrans);
        fields.Read("smokeEffect", rifle._smokeEffect);
        fields.Read("bulletPref", rifle.bulletPref);
    });
}
