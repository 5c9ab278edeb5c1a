#include "gun/RPGGun.h"

#include "core/SimpleCoroutine.h"
#include "gun/Bullet2D.h"
#include "gun/BulletProviderHolder.h"
#include "gun/IBulletProvider.h"
#include "gun/IRigid2D.h"
#include "gun/RPGHammer.h"
#include "gun/SimpleTapIntractableGunPart.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/AnimationEvents.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody2D.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using platform::Routine;

namespace {

// Where a fresh stick and warhead start, in their holder's axes, before they ease in.
constexpr glm::vec3 PieceStart{-20.f, 0.f, 0.f};
// The ease of the pieces: speed, and the value it aims past so that it arrives.
constexpr float EaseSpeed = 3.f;
constexpr float EaseTarget = 1.1f;
// After the gun is set up, before the first stick and warhead are brought.
constexpr float FirstShowDelay = 0.3f;
// The warhead follows the stick after this long.
constexpr float RocketAfterStick = 0.2f;
// The launched round: world units per second along its axis, and how long it lives.
constexpr float RocketSpeed = 300.f;
constexpr float RocketLifetime = 3.f;

Routine DestroyLater(platform::Ref<platform::SceneObject> object, float seconds) {
    co_await platform::Seconds{seconds};
    if (object) object->Engine().Destroy(*object);
}

} // namespace

const char* RPGGun::StageName(::ReloadStage stage) {
    switch (stage) {
    case ::ReloadStage::None: return "None";
    case ::ReloadStage::Stick: return "Stick";
    case ::ReloadStage::Rocket: return "Rocket";
    case ::ReloadStage::Connect: return "Connect";
    case ::ReloadStage::StickAndRocket: return "StickAndRocket";
    }
    return "None";
}

std::vector<GunPart*> RPGGun::GunParts() const {
    std::vector<GunPart*> parts = Gun::GunParts();
    for (GunPart* part :
         std::initializer_list<GunPart*>{_hammer.Get(), _stickHolder.Get(), _rocketHolder.Get()})
        if (part) parts.push_back(part);
    return parts;
}

Routine RPGGun::OnInitEnumerator() {
    const bool first = !Initialized();
    co_await Gun::OnInitEnumerator();
    if (!first) co_return;
    // The stages play clips the gun's player already has.
    if (anim)
        for (const auto* clip : {&_stickLoadClip, &_rocketLoadClip, &_connectClip, &_stickAndRocketClip})
            if (*clip && !anim->GetClip((*clip)->Name())) anim->AddClip(*clip);
    if (previewMode) co_return;
    if (_stickHolder)
        _subscriptions.emplace_back(_stickHolder->Tapped, [this](auto*) { OnStickHolderTapped(); });
    if (_rocketHolder)
        _subscriptions.emplace_back(_rocketHolder->Tapped, [this](auto*) { OnRocketHolderTapped(); });
    SimpleCoroutine::Create(&Object(), true).Delay(FirstShowDelay, [this] {
        StartRoutine(LoadStickAndRocket());
    });
}

platform::SceneObject& RPGGun::Show(const platform::ObjectTemplate& piece,
                                    SimpleTapIntractableGunPart& holder) {
    platform::SceneObject& shown = Engine().Instantiate(piece, &holder.Object());
    shown.Transform().SetLocalPosition(PieceStart);
    return shown;
}

Routine RPGGun::EaseHome(platform::SceneObject* target) {
    // Eases towards a point past the holder so that it arrives: the last step lands exactly on it.
    platform::Ref<platform::SceneObject> piece(target);
    float eased = 0;
    while (true) {
        eased += (EaseTarget - eased) * std::clamp(EaseSpeed * platform::Time::DeltaTime(), 0.f, 1.f);
        const float t = std::min(eased, 1.f);
        if (piece) piece->Transform().SetLocalPosition(PieceStart * (1.f - t));
        if (eased >= 1.f) break;
        co_await platform::NextFrame{};
    }
}

Routine RPGGun::LoadStickAndRocket() {
    if (!_stickHolder || !_rocketHolder) co_return;
    const bool interaction = Interaction();
    SetInteraction(false);
    // Pieces still waiting in the holders (a launch without a round built from them) make way for the new.
    for (platform::Ref<platform::SceneObject>* piece : {&_currentStick, &_currentRocket})
        if (*piece && !_currentBullet) Engine().Destroy(**piece);
    _currentStick = &Show(_stickPrefab, *_stickHolder);
    _currentRocket = &Show(_rocketPrefab, *_rocketHolder);
    StartRoutine(EaseHome(_currentStick.Get()));
    co_await platform::Seconds{RocketAfterStick};
    // Awaited with a plain pointer: a handle made for the call would not outlive the wait soundly.
    platform::SceneObject* rocket = _currentRocket.Get();
    co_await EaseHome(rocket);
    SetInteraction(interaction);
    Engine().Journal().Record("StickAndRocketShown", &Object());
}

void RPGGun::SetStage(::ReloadStage stage) {
    if (stage == _currentReloadStage) return;
    _currentReloadStage = stage;
    Engine().Journal().Record("ReloadStageChanged", &Object(), {{"stage", StageName(stage)}});
}

void RPGGun::OnStickHolderTapped() {
    if (_currentReloadStage == ::ReloadStage::None)
        StickStage();
    else if (_currentReloadStage == ::ReloadStage::Connect)
        FinalStage();
}

void RPGGun::OnRocketHolderTapped() {
    switch (_currentReloadStage) {
    case ::ReloadStage::Stick: RocketStage(); break;
    case ::ReloadStage::Rocket: ConnectStage(); break;
    case ::ReloadStage::Connect: FinalStage(); break;
    default: break;
    }
}

void RPGGun::PlayStage(::ReloadStage stage, platform::AudioSource* sound,
                       const std::shared_ptr<const platform::AnimationClip>& clip, bool startsReload) {
    const bool interaction = Interaction();
    SetInteraction(false);
    SetStage(stage);
    if (sound) sound->Play();
    if (stage == ::ReloadStage::StickAndRocket) {
        PlayAnimationClip(clip, false, [this, interaction] { OnReloadCompleted(interaction); });
        return;
    }
    PlayAnimationClip(clip, false, [this, interaction] {
        SetInteraction(interaction);
        ++_stagesEnded;
    });
    if (startsReload) OnReloadStart();
}

bool RPGGun::StickStage() {
    // The stick goes in only from an empty tube, and only when one is waiting in its holder: a tap on the
    // empty holder of a loaded launcher would start a reload with nothing to load.
    const bool stickWaiting =
        _currentStick && _stickHolder && _currentStick->Parent() == &_stickHolder->Object();
    if (_currentBullet || !stickWaiting) return false;
    PlayStage(::ReloadStage::Stick, _deployAmmo.Get(), _stickLoadClip, true);
    return true;
}

void RPGGun::RocketStage() { PlayStage(::ReloadStage::Rocket, _deployAmmo.Get(), _rocketLoadClip, false); }

void RPGGun::ConnectStage() { PlayStage(::ReloadStage::Connect, _connectRocket.Get(), _connectClip, false); }

void RPGGun::FinalStage() {
    PlayStage(::ReloadStage::StickAndRocket, _RocketIn.Get(), _stickAndRocketClip, false);
}

void RPGGun::OnReloadCompleted(bool restoreInteraction) {
    SetStage(::ReloadStage::None);
    if (IBulletProvider* store = CurrentBulletProvider()) store->Reload(-1);
    if (_currentRocket && !_currentBullet) {
        // The round rides in the tube with the gun until it is launched; gone with the gun, it goes too.
        platform::SceneObject* tube = _rocketHolder ? _rocketHolder->Object().Parent() : nullptr;
        platform::SceneObject& round = Engine().Instantiate(_bulletPrefabRocketLauncher, tube);
        round.Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        round.Transform().SetPosition(_currentRocket->Transform().Position());
        _currentBullet = round.GetComponent<Bullet2D>();
        _currentRocket->SetParent(&round, true);
        if (_currentStick) _currentStick->SetParent(&round, true);
    }
    if (_reloadResetClip) PlayAnimationClip(_reloadResetClip, true);
    SetInteraction(restoreInteraction);
    OnReloadEnd();
}

void RPGGun::Reload() { StartRoutine(ReloadAnim()); }

Routine RPGGun::ReloadAnim() {
    int ended = _stagesEnded;
    if (!StickStage()) co_return;
    co_await platform::Until{[this, ended] { return _stagesEnded > ended; }};
    ended = _stagesEnded;
    RocketStage();
    co_await platform::Until{[this, ended] { return _stagesEnded > ended; }};
    ended = _stagesEnded;
    ConnectStage();
    co_await platform::Until{[this, ended] { return _stagesEnded > ended; }};
    FinalStage();
}

void RPGGun::ShootTheBullet(ShotFinished onFinished) {
    // The hammer at rest: the trigger pulls on nothing.
    if (!_hammer || _hammer->CurrentMode() != RPGHammer::Mode::Pressed) return;
    Gun::ShootTheBullet(std::move(onFinished));
    if (_hammer) _hammer->SetMode(RPGHammer::Mode::Normal);
}

void RPGGun::Launch(Bullet2D& rocket) {
    platform::SceneObject& round = rocket.Object();
    round.SetParent(nullptr, true);
    if (IRigid2D* body = rocket.Rigid()) {
        body->SetIsKinematic(false);
        const glm::vec3 axis = round.Transform().Right();
        body->SetVelocity(glm::vec2(axis.x, axis.y) * RocketSpeed);
    }
    // The motor lights: its flame and its smoke trail.
    for (platform::ParticleEffect* effect : round.GetComponentsInChildren<platform::ParticleEffect>())
        effect->Play();
    rocket.StartRoutine(DestroyLater(platform::Ref<platform::SceneObject>(&round), RocketLifetime));
}

void RPGGun::OnFired() {
    Bullet2D* rocket = _currentBullet.Get();
    if (rocket) {
        // The stick and the warhead fly as parts of the round.
        _currentStick.Reset();
        _currentRocket.Reset();
    }
    if (_backFire) _backFire->Play();
    if (_smokeBarrel) _smokeBarrel->Play();
    if (rocket) Launch(*rocket);
    _currentBullet.Reset();
    Gun::OnFired();
    StartRoutine(LoadStickAndRocket());
}

void RPGGun::Register(platform::ComponentRegistry& registry) {
    registry.Register<RPGGun>("RPGGun", [](RPGGun& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        if (fields.Has("boltCarrier") && !fields.Raw("boltCarrier")->is_null())
            fields.Fail("boltCarrier", "the launcher fires straight from its tube and has no bolt carrier");
        // Without a store every pull would be refused for want of a rocket.
        if (!fields.Has("bulletProviderHolder") || fields.Raw("bulletProviderHolder")->is_null())
            fields.Fail("bulletProviderHolder", "missing required field");
        fields.Require("_stickHolder", gun._stickHolder);
        fields.Require("_rocketHolder", gun._rocketHolder);
        fields.Require("_hammer", gun._hammer);
        fields.Require("_bulletPrefabRocketLauncher", gun._bulletPrefabRocketLauncher);
        fields.CheckTemplateBuilds("_bulletPrefabRocketLauncher", gun._bulletPrefabRocketLauncher,
                                   [](platform::SceneObject& round) -> std::string {
                                       if (!round.GetComponent<Bullet2D>())
                                           return "the rocket has no Bullet2D";
                                       if (!round.GetComponent<platform::Rigidbody2D>())
                                           return "the rocket has no Rigidbody2D to fly with";
                                       return "";
                                   });
        fields.Require("_stickPrefab", gun._stickPrefab);
        fields.CheckTemplateBuilds("_stickPrefab", gun._stickPrefab);
        fields.Require("_rocketPrefab", gun._rocketPrefab);
        fields.CheckTemplateBuilds("_rocketPrefab", gun._rocketPrefab);
        const std::pair<const char*, std::shared_ptr<const platform::AnimationClip>*> stages[] = {
            {"_stickLoadClip", &gun._stickLoadClip},
            {"_rocketLoadClip", &gun._rocketLoadClip},
            {"_connectClip", &gun._connectClip},
            {"_stickAndRocketClip", &gun._stickAndRocketClip}};
        for (const auto& [key, clip] : stages) {
            // A stage ends when its clip does: each needs one.
            if (!platform::AnimationClip::ReadField(fields, key, *clip) || !*clip)
                fields.Fail(key, "missing required field");
            platform::CheckEventMethods(fields, key, **clip);
        }
        platform::AnimationClip::ReadField(fields, "_reloadResetClip", gun._reloadResetClip);
        if (gun._reloadResetClip)
            platform::CheckEventMethods(fields, "_reloadResetClip", *gun._reloadResetClip);
        fields.Read("_connectRocket", gun._connectRocket);
        fields.Read("_RocketIn", gun._RocketIn);
        fields.Read("_deployAmmo", gun._deployAmmo);
        fields.Read("_backFire", gun._backFire);
        fields.Read("_smokeBarrel", gun._smokeBarrel);
    });
}

void RPGGun::WriteState(nlohmann::json& state) const {
    Gun::WriteState(state);
    state["CurrentReloadStage"] = StageName(_currentReloadStage);
    state["HasCurrentBullet"] = static_cast<bool>(_currentBullet);
}
