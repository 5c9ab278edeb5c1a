#include "gun/Revolver.h"

#include "gun/RevolverBarrel.h"
#include "gun/RevolverBulletProviderHolder.h"
#include "gun/RevolverHammerHolder.h"
#include "gun/SimpleTapIntractableGunPart.h"
#include "gun/Trigger.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <string>

namespace {

// The hammer counts as down on the frame up to this share of its swing.
constexpr float HammerDown = 0.01f;

} // namespace

::RevolverBulletProviderHolder* Revolver::RevolverBulletProviderHolder() const {
    // Null both when there is no holder and when it is of another type, so callers test the
    // result.
    return dynamic_cast<::RevolverBulletProviderHolder*>(BulletProviderHolder());
}

RevolverBarrel* Revolver::Barrel() const {
    ::RevolverBulletProviderHolder* crane = RevolverBulletProviderHolder();
    return crane ? crane->Barrel() : nullptr;
}

std::vector<GunPart*> Revolver::GunParts() const {
    std::vector<GunPart*> parts = Gun::GunParts();
    if (::RevolverBulletProviderHolder* crane = RevolverBulletProviderHolder()) parts.push_back(crane);
    if (RevolverBarrel* barrel = Barrel()) parts.push_back(barrel);
    if (RevolverHammerHolder* hammer = HammerHolder()) parts.push_back(hammer);
    return parts;
}

void Revolver::Reload() {
    ::RevolverBulletProviderHolder* crane = RevolverBulletProviderHolder();
    // With the crane closed or absent the call does nothing.
    if (crane && crane->IsOpen()) crane->Reload({});
}

platform::Routine Revolver::OnInitEnumerator() {
    // An initialized gun skips the wiring, so running this again does not subscribe the handlers
    // twice.
    if (!Initialized()) {
        ::Trigger* blade = Trigger();
        RevolverHammerHolder* hammer = HammerHolder();
        ::RevolverBulletProviderHolder* crane = RevolverBulletProviderHolder();
        RevolverBarrel* barrel = Barrel();
        if (!blade || !hammer || !crane || !barrel)
            throw platform::Error("The revolver needs its trigger, hammer, crane and cylinder");
        // The lock point must lie before the trigger's break, because OnHammerMoved draws the
        // trigger as far as the lock: with a lock of 0.6 and a break at 0.8, a thumbed hammer
        // leaves the trigger at 0.6, short of firing.
        if (!(hammer->LockNormalized() < blade->ActivateNormalized()))
            throw platform::Error("Hammer Lock Normalized should be smaller than min shoot normalized!");
        _subscriptions.emplace_back(blade->HandleMoved,
                                    [this](float last, float current) { OnTriggerMoved(last, current); });
        _subscriptions.emplace_back(blade->InteractionStart(),
                                    [this](IIntractable* part) { OnPartTouched(part); });
        _subscriptions.emplace_back(barrel->InteractionStart(),
                                    [this](IIntractable* part) { OnPartTouched(part); });
        _subscriptions.emplace_back(blade->InteractionEnd(),
                                    [this](IIntractable* part) { OnPartLetGo(part); });
        _subscriptions.emplace_back(hammer->InteractionEnd(),
                                    [this](IIntractable* part) { OnPartLetGo(part); });
        _subscriptions.emplace_back(crane->StopClosed, [this] { OnReloadEnd(); });
        _subscriptions.emplace_back(crane->StartOpen, [this] { OnReloadStart(); });
        _subscriptions.emplace_back(hammer->HammerMoved,
                                    [this](float last, float current) { OnHammerMoved(last, current); });
        if (_cartridgeBox)
            _subscriptions.emplace_back(_cartridgeBox->Tapped, [this](SimpleTapIntractableGunPart*) {
                ::RevolverBulletProviderHolder* holder = RevolverBulletProviderHolder();
                if (holder && holder->CanReload()) Reload();
            });
    }
    co_await Gun::OnInitEnumerator();
}

// With the hammer in None, a move from 0 to 0.05 only switches it to Locking. The next move, say
// to 0.2, then sets the hammer to 0.2, provided a finger is on the trigger.
void Revolver::OnTriggerMoved(float last, float current) {
    ::Trigger* blade = Trigger();
    RevolverHammerHolder* held = HammerHolder();
    if (!held || !blade) return;
    RevolverHammerHolder& hammer = *held;
    // Double action: the pull draws the hammer back with it until it cocks.
    if (blade->IsInInteraction() && hammer.CurrentState() == RevolverHammerHolder::State::Locking)
        hammer.SetNormalized(current);
    // Only a rising move that begins at rest counts, so a trigger on its way back does not start
    // the hammer again.
    if (last <= HammerDown && hammer.CurrentState() == RevolverHammerHolder::State::None && current > last)
        hammer.SetCurrentState(RevolverHammerHolder::State::Locking);
}

void Revolver::OnPartTouched(IIntractable* part) {
    RevolverHammerHolder* held = HammerHolder();
    if (!held) return;
    RevolverHammerHolder& hammer = *held;
    // Touching the trigger readies a resting hammer before the pull has moved, so the very first
    // move already draws it.
    if (part == static_cast<IIntractable*>(Trigger()) &&
        hammer.CurrentState() == RevolverHammerHolder::State::None)
        hammer.SetCurrentState(RevolverHammerHolder::State::Locking);
    RevolverBarrel* barrel = Barrel();
    ::RevolverBulletProviderHolder* crane = RevolverBulletProviderHolder();
    // During a reload, a touch on the cylinder brings the crane's interaction into step with the
    // cylinder's own setting, on or off.
    if (barrel && crane && part == static_cast<IIntractable*>(barrel) && Reloading())
        crane->SetEnableInteraction(barrel->EnableInteraction());
}

void Revolver::OnPartLetGo(IIntractable* part) {
    ::Trigger* blade = Trigger();
    RevolverHammerHolder* held = HammerHolder();
    if (!held || !blade) return;
    RevolverHammerHolder& hammer = *held;
    const bool cocked = hammer.CurrentState() == RevolverHammerHolder::State::Locked;
    if (part == static_cast<IIntractable*>(blade)) {
        // A cocked hammer holds the trigger back where the finger left it.
        if (cocked)
            blade->SetLockTransition(true);
        else
            hammer.ReturnHandle();
    }
    // A hammer let go short of its lock frees the trigger that OnHammerMoved had been holding; a
    // cocked one leaves it held.
    if (part == static_cast<IIntractable*>(&hammer) && !cocked) blade->SetLockTransition(false);
}

void Revolver::OnHammerMoved(float last, float current) {
    RevolverHammerHolder* held = HammerHolder();
    RevolverBarrel* cylinder = Barrel();
    ::Trigger* pulled = Trigger();
    if (!held || !cylinder || !pulled) return;
    RevolverHammerHolder& hammer = *held;
    RevolverBarrel& barrel = *cylinder;
    ::Trigger& blade = *pulled;
    const float lock = hammer.LockNormalized();
    // Single action: the thumb draws the trigger back with the hammer, never as far as its break.
    if (hammer.IsInInteraction()) {
        blade.SetLockTransition(true);
        blade.SetNormalized(lock * std::clamp(current / lock, 0.f, 1.f));
    }
    // Drawn back, the hammer's hand takes the cylinder; a quick pull may carry it past the sear in one
    // step, and the hand has still turned the cylinder on the way.
    const bool passedTheSear =
        hammer.CurrentState() == RevolverHammerHolder::State::Locked && last < lock && current >= lock;
    if (hammer.CurrentState() == RevolverHammerHolder::State::Locking || (passedTheSear && !barrel.Locked()))
        barrel.SetLocked(true);
    if (!barrel.Locked()) return;
    if (current < HammerDown) {
        // Down after a shot the turn is complete; let down short of the sear it turns back.
        barrel.SetLockRotateNormalizedElapse(
            hammer.CurrentState() == RevolverHammerHolder::State::None ? 1.f : 0.f);
        barrel.SetLocked(false);
    } else {
        barrel.SetLockRotateNormalizedElapse(std::clamp(current / lock, 0.f, 1.f));
    }
}

void Revolver::OnTrigerActivated() {
    platform::Log().Info("OnTrigerActivated");
    // The base class handles the activation while the hammer is still as the pull left it; the
    // hammer is released only afterwards.
    Gun::OnTrigerActivated();
    if (RevolverHammerHolder* hammer = HammerHolder()) hammer->UnLock();
}

void Revolver::Register(platform::ComponentRegistry& registry) {
    registry.Register<Revolver>("Revolver", [](Revolver& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        fields.Require("_hammerHolder", gun._hammerHolder);
        fields.Read("_cartridgeBox", gun._cartridgeBox);
        fields.CheckWhenResolved("trigger", [&gun]() -> std::string {
            return gun.trigger ? "" : "missing required field: the revolver is fired by its trigger";
        });
        fields.CheckWhenResolved("bulletProviderHolder", [&gun]() -> std::string {
            return gun.RevolverBulletProviderHolder()
                       ? ""
                       : "must be the revolver's crane (RevolverBulletProviderHolder)";
        });
        fields.CheckWhenResolved("_hammerHolder", [&gun]() -> std::string {
            const ::Trigger* blade = gun.Trigger();
            // A missing trigger or hammer passes here, since each is already reported by its own
            // check above.
            if (!blade || !gun._hammerHolder) return "";
            return gun._hammerHolder->LockNormalized() < blade->ActivateNormalized()
                       ? ""
                       : "Hammer Lock Normalized should be smaller than min shoot normalized!";
        });
    });
}
