#include "simulation/GunAutoSimulator.h"

#include "core/IUpdatable.h"
#include "gun/BoltCarrier.h"
#include "gun/BulletProviderHolder.h"
#include "gun/Gun.h"
#include "gun/GunWithMagazine.h"
#include "gun/IIntractableGunPart.h"
#include "gun/MagazineHolder.h"
#include "gun/SafetySwitch.h"
#include "gun/SimpleHandleBoltCarrier.h"
#include "gun/Trigger.h"
#include "interaction/AngularAutoInteractionProvider.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapAutoInteractionProvider.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

GunAutoSimulator::GunAutoSimulator() = default;

// The finger lifts in its own destructor when it is still down.
GunAutoSimulator::~GunAutoSimulator() = default;

::Gun* GunAutoSimulator::Gun() const {
    // Looked up on first use and again whenever the kept reference is empty.
    if (!_gun) _gun.Reset(GetComponent<::Gun>());
    return _gun.Get();
}

IBulletProvider* GunAutoSimulator::Provider() const {
    const ::Gun* gun = Gun();
    ::BulletProviderHolder* holder = gun ? gun->BulletProviderHolder() : nullptr;
    return holder ? holder->BulletProvider() : nullptr;
}

int GunAutoSimulator::ProviderBullets() const {
    const IBulletProvider* provider = Provider();
    return provider ? provider->CurrentBullets() : 0;
}

bool GunAutoSimulator::CanFire() const {
    const ::Gun* gun = Gun();
    if (!gun || gun->IsInTransition()) return false;
    // With a bolt carrier only its loaded state counts: a full magazine behind an unloaded bolt
    // cannot fire. Guns without one depend on the provider's bullets.
    if (const ::BoltCarrier* bolt = gun->BoltCarrier()) return bolt->Loaded();
    return ProviderBullets() > 0;
}

bool GunAutoSimulator::CanReload() const {
    const ::Gun* gun = Gun();
    return gun && !gun->IsInTransition();
}

bool GunAutoSimulator::CanLoad() const {
    const ::Gun* gun = Gun();
    return gun && ProviderBullets() > 0 && gun->BoltCarrier() && !gun->IsInTransition();
}

bool GunAutoSimulator::CanSwitch() const {
    const ::Gun* gun = Gun();
    return gun && gun->HasSafetySwitch() && !gun->IsInTransition();
}

bool GunAutoSimulator::HasLoad() const {
    const ::Gun* gun = Gun();
    return gun && gun->HasLoad();
}

std::vector<GunAction> GunAutoSimulator::OtherActions() { return {}; }

bool GunAutoSimulator::Busy() const { return _applied != nullptr || _script.IsRunning(); }

bool GunAutoSimulator::FingerOnGun() const {
    const ::Gun* gun = Gun();
    if (!gun) return false;
    const std::vector<GunPart*> parts = gun->GunParts();
    return std::any_of(parts.begin(), parts.end(), [](GunPart* part) {
        // Null parts and parts that cannot be touched both give a null cast and are skipped.
        const auto* intractable = dynamic_cast<const IIntractableGunPart*>(part);
        return intractable && intractable->IsInInteraction();
    });
}

IInteractionProvider* GunAutoSimulator::InteractionProvider() const {
    const ::Gun* gun = Gun();
    return gun ? gun->InteractionProvider() : nullptr;
}

void GunAutoSimulator::SetInteractionProvider(IInteractionProvider* provider) {
    if (::Gun* gun = Gun()) gun->SetInteractionProvider(provider);
}

void GunAutoSimulator::ApplyAutoInteractionProvider(std::unique_ptr<IAutoInteractionProvider> provider) {
    if (!provider) return;
    // A finger still applied goes first, so the gun gets back the provider it had before either.
    if (_applied) RemoveAutoInteractionProvider();
    _lastInteractionProvider = InteractionProvider();
    // Ownership is taken before the gun receives the raw pointer, so the pointer refers to a
    // finger that this object keeps alive.
    _applied = std::move(provider);
    SetInteractionProvider(_applied.get());
    if (auto* updatable = dynamic_cast<IUpdatable*>(_applied.get())) updatables.push_back(updatable);
}

void GunAutoSimulator::RemoveAutoInteractionProvider() {
    if (!_applied) return;
    // Moved to a local first: _applied is already empty if anything below calls back in, and the
    // finger is destroyed only at the end, after the gun and the update list have let go of it.
    std::unique_ptr<IAutoInteractionProvider> finger = std::move(_applied);
    SetInteractionProvider(_lastInteractionProvider.Get());
    if (auto* updatable = dynamic_cast<IUpdatable*>(finger.get())) std::erase(updatables, updatable);
    _lastInteractionProvider = nullptr;
}

void GunAutoSimulator::Update() {
    // A finger's step may end the script that applied it; step a copy.
    const std::vector<IUpdatable*> stepping = updatables;
    for (IUpdatable* updatable : stepping)
        if (std::find(updatables.begin(), updatables.end(), updatable) != updatables.end())
            updatable->Update();
    // Out of the finger's own step: a single pull lets go as soon as it has fired and is done.
    if (_liftWhenFired && _firedOnce && _applied && PullDone(true)) {
        _liftWhenFired = false;
        _applied->Stop();
        RemoveAutoInteractionProvider();
    }
    if (_liftWhenPullDone && (!_applied || PullDone(_pullFired) || platform::Time::RealTime() > _liftBy))
        LiftTrigger();
}

bool GunAutoSimulator::PullDone(bool) const { return true; }

void GunAutoSimulator::LiftTrigger() {
    _liftWhenPullDone = false;
    _pullFiredWatch.Reset();
    _pullFailedWatch.Reset();
    if (!_applied) return;
    _applied->Stop();
    RemoveAutoInteractionProvider();
}

void GunAutoSimulator::OnDisable() {
    StopRoutine(_script);
    _liftWhenFired = false;
    _liftWhenPullDone = false;
    if (_applied) {
        _applied->Stop();
        RemoveAutoInteractionProvider();
    }
}

void GunAutoSimulator::RunScript(platform::Routine script) {
    // A refused script is dropped silently, not queued.
    if (Busy() || FingerOnGun() || !IsActiveAndEnabled()) return;
    _script = StartRoutine(std::move(script));
}

platform::Routine GunAutoSimulator::WaitUntil(const std::function<bool()>& condition) {
    const double start = platform::Time::RealTime();
    const double limit = ScriptStepLimit;
    co_await platform::Until{
        [&condition, start, limit] { return condition() || platform::Time::RealTime() - start > limit; }};
    // Evaluated once more after the wait, so a timeout yields false unless the condition holds by
    // now.
    _reached = condition();
}

platform::Routine GunAutoSimulator::Drive(std::unique_ptr<IAutoInteractionProvider>& finger,
                                          const std::function<bool()>& reached) {
    IAutoInteractionProvider* applied = finger.get();
    if (!applied) co_return;
    // Moves the finger out of the caller's pointer; from here on `applied` only observes it.
    ApplyAutoInteractionProvider(std::move(finger));
    applied->Start();
    co_await WaitUntil(reached);
    const bool got = _reached;
    // The finger may have been removed during the wait, so the pointer is compared before it is
    // used again.
    if (_applied.get() == applied) {
        applied->Stop();
        RemoveAutoInteractionProvider();
    }
    _reached = got;
}

platform::Routine GunAutoSimulator::DriveScript(std::unique_ptr<IAutoInteractionProvider> finger,
                                                std::function<bool()> reached) {
    // Finger and condition are by-value parameters and live in this routine's frame, which keeps
    // the references that Drive and WaitUntil hold valid across their waits.
    co_await Drive(finger, reached);
}

void GunAutoSimulator::TapOnce(std::unique_ptr<IAutoInteractionProvider> finger) {
    IAutoInteractionProvider* applied = finger.get();
    ApplyAutoInteractionProvider(std::move(finger));
    applied->Start();
    // Start itself may lead to the finger's removal; the comparison avoids removing another one.
    // The finger passed in must not be null.
    if (_applied.get() == applied) RemoveAutoInteractionProvider();
}

void GunAutoSimulator::TriggerStart() {
    ::Gun* gun = Gun();
    ::Trigger* trigger = gun ? gun->Trigger() : nullptr;
    if (!trigger || Busy() || FingerOnGun()) return;
    std::unique_ptr<IAutoInteractionProvider> finger;
    if (trigger->HandleTransformDelta().IsPositionMainDriver()) {
        if (!trigger->LinearInteractionDetector()) return;
        auto linear = std::make_unique<LinearAutoInteractionProvider>(*trigger->LinearInteractionDetector());
        linear->Speed = 2000;
        finger = std::move(linear);
    } else {
        if (!trigger->AngularInteractionDetector()) return;
        auto angular =
            std::make_unique<AngularAutoInteractionProvider>(*trigger->AngularInteractionDetector());
        angular->Speed = 2000;
        finger = std::move(angular);
    }
    IAutoInteractionProvider* applied = finger.get();
    _pullFired = false;
    _pullFiredWatch = platform::Subscription(gun->Fired, [this] { _pullFired = true; });
    _pullFailedWatch = platform::Subscription(
        gun->ShootAttemptFailed, [this](::Gun*, const std::vector<ShootFailReason>&) { _pullFired = true; });
    ApplyAutoInteractionProvider(std::move(finger));
    applied->Start();
}

void GunAutoSimulator::TriggerEnd() {
    // Only a scripted finger is lifted here; a scripted motion running meanwhile lifts its own.
    if (!_applied || _script.IsRunning()) return;
    if (!PullDone(_pullFired)) {
        _liftWhenPullDone = true;
        _liftBy = platform::Time::RealTime() + ScriptStepLimit;
        return;
    }
    LiftTrigger();
}

void GunAutoSimulator::FireOnce() {
    if (!CanFire()) return;
    RunScript(FireOnceRoutine());
}

platform::Routine GunAutoSimulator::FireOnceRoutine() {
    ::Gun* gun = Gun();
    _firedOnce = false;
    platform::Subscription firedOnce(gun->Fired, [this] { _firedOnce = true; });
    // A pull the gun refuses (a spent chamber under the hammer) is over too: no waiting out the time limit.
    platform::Subscription refused(
        gun->ShootAttemptFailed, [this](::Gun*, const std::vector<ShootFailReason>&) { _firedOnce = true; });
    TriggerStart();
    IAutoInteractionProvider* finger = _applied.get();
    const ::SafetySwitch* safety = gun->SafetySwitch();
    if (safety && safety->CurrentSafetyMode() == SafetySwitch::SafetyMode::Lock) {
        co_await platform::Seconds{0.5f};
    } else {
        // The finger lifts in the frame of the shot (see Update), so the next touch already reaches the gun.
        _liftWhenFired = true;
        const std::function<bool()> lifted = [this, finger] { return _applied.get() != finger; };
        co_await WaitUntil(lifted);
        _liftWhenFired = false;
    }
    firedOnce.Reset();
    refused.Reset();
    if (_applied.get() == finger && finger) {
        finger->Stop();
        RemoveAutoInteractionProvider();
    }
}

void GunAutoSimulator::Reload() {
    auto* gun = dynamic_cast<GunWithMagazine*>(Gun());
    // Also thrown when there is no gun at all, as the cast then gives null.
    if (!gun) throw NotImplementedError("Override the method in child for other guns");
    ::MagazineHolder* holder = gun->MagazineHolder();
    if (!holder || !holder->LinearInteractionDetector()) return;
    auto finger = std::make_unique<LinearAutoInteractionProvider>(*holder->LinearInteractionDetector());
    // The drag lasts until the holder can drop its magazine, or until the step limit.
    RunScript(DriveScript(std::move(finger), [holder] { return holder->AbleToDropMagazine(); }));
}

void GunAutoSimulator::Load() {
    ::Gun* gun = Gun();
    if (!gun || !gun->BoltCarrier()) throw InvalidOperationError("The gun has no bolt carrier to load");
    auto* bolt = dynamic_cast<SimpleHandleBoltCarrier*>(gun->BoltCarrier());
    if (!bolt)
        throw NotImplementedError("Load works a standard handle only; override it for this bolt carrier");
    if (!bolt->LinearInteractionDetector()) return;
    auto finger = std::make_unique<LinearAutoInteractionProvider>(*bolt->LinearInteractionDetector());
    finger->Speed = 5000;
    // Stopping just short of 1 means the handle need not land exactly on its end: 0.995 finishes
    // the drag, 0.98 does not.
    RunScript(DriveScript(std::move(finger), [bolt] { return bolt->Normalized() > 0.99f; }));
}

void GunAutoSimulator::Switch() {
    ::Gun* gun = Gun();
    ::SafetySwitch* safety = gun ? gun->SafetySwitch() : nullptr;
    if (!safety) throw InvalidOperationError("The gun has no safety switch to switch");
    // A missing switch is an error, but a busy simulator or a finger already on the gun only makes
    // the request lapse.
    if (!safety->TapInteractionDetector() || Busy() || FingerOnGun()) return;
    TapOnce(std::make_unique<TapAutoInteractionProvider>(*safety->TapInteractionDetector()));
}

void GunAutoSimulator::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["CanFire"] = CanFire();
    state["CanReload"] = CanReload();
    // Goes through the virtual method, so a derived simulator's stricter rule is what gets
    // written.
    state["CanLoad"] = CanLoad();
    state["CanSwitch"] = CanSwitch();
    state["HasLoad"] = HasLoad();
    state["Busy"] = Busy();
}

void GunAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunAutoSimulator>("GunAutoSimulator");
}
