#pragma once

#include "interaction/InteractionProviderRef.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "simulation/GunAction.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {
class ComponentRegistry;
}

class Gun;
class IAutoInteractionProvider;
class IBulletProvider;
class IUpdatable;

// Asked of a gun that lacks the part a script works (Load without a bolt, Switch without a selector).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// A script asked of a gun whose parts are of a kind it does not know how to work.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Works a gun without a hand: Fire, Reload, Load and Switch put a scripted finger on the gun's own
// detectors, so every part moves along its own path and through the states a player's finger would give
// it, and the gun's rules run unchanged. It sits on the gun's root object; each gun family adjusts the
// scripts. One finger at a time: while it is on the gun, the gun listens to it instead of the screen, and
// a script does not start while another one runs or while a player's finger is on the gun. A finger that
// does not get its part where it should within ScriptStepLimit seconds is lifted, so the gun is always
// given back to the screen.
class GunAutoSimulator : public platform::Component {
public:
    // Real seconds one scripted motion may take at most.
    static constexpr float ScriptStepLimit = 6;

    GunAutoSimulator();
    ~GunAutoSimulator() override;

    // The gun on the same object, looked up on first use.
    ::Gun* Gun() const;

    virtual bool CanFire() const;
    virtual bool CanReload() const;
    virtual bool CanLoad() const;
    virtual bool CanSwitch() const;
    virtual bool HasLoad() const;
    virtual std::vector<GunAction> OtherActions();

    // Puts a finger on the trigger and keeps it pulled until TriggerEnd.
    virtual void TriggerStart();
    // Lifts the finger that holds the trigger; on a gun whose pull is not done yet (PullDone), as soon as
    // it is, as a real finger would.
    virtual void TriggerEnd();
    virtual void Reload();
    virtual void Load();
    virtual void Switch();
    // One pull and release, as a shake of the device asks for; nothing when the gun cannot fire.
    void FireOnce();

    // A script or a held trigger is under way.
    bool Busy() const;
    // A player's finger is working a part of the gun.
    bool FingerOnGun() const;

    IInteractionProvider* InteractionProvider() const;
    void SetInteractionProvider(IInteractionProvider* provider);
    // Makes the finger the gun's provider (remembering the one before) and steps it every frame when it
    // needs that. The simulator owns it until RemoveAutoInteractionProvider.
    void ApplyAutoInteractionProvider(std::unique_ptr<IAutoInteractionProvider> provider);
    // Gives the gun back the provider it had before and lets the finger go.
    void RemoveAutoInteractionProvider();
    IAutoInteractionProvider* AppliedProvider() const { return _applied.get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;
    // Deactivated or going: the finger lifts and the gun is handed back, whatever the script was doing.
    void OnDisable() override;

    // The gun's store as it is attached now, or null.
    IBulletProvider* Provider() const;
    int ProviderBullets() const;
    // Starts a script as a routine of the simulator (none while one runs).
    void RunScript(platform::Routine script);
    // Applies the finger (taken from `finger`), puts it down, waits until `reached` (or the time limit) and
    // lifts and removes it. Reached() tells whether it got there. Both are the caller's locals: a routine
    // awaits it with no temporaries in the co_await.
    platform::Routine Drive(std::unique_ptr<IAutoInteractionProvider>& finger,
                            const std::function<bool()>& reached);
    // Drive as a script of its own.
    platform::Routine DriveScript(std::unique_ptr<IAutoInteractionProvider> finger,
                                  std::function<bool()> reached);
    // Applies a tap finger on the object, taps and removes it.
    void TapOnce(std::unique_ptr<IAutoInteractionProvider> finger);
    bool Reached() const { return _reached; }
    // Waits until the condition holds or the time limit passes; Reached() tells which.
    platform::Routine WaitUntil(const std::function<bool()>& condition);
    // Whether a finger on the trigger may lift now without undoing the pull: by default at once (an
    // automatic lets go in the frame of its one shot); a gun whose pull also works its action (a revolver's
    // hammer turning the cylinder) holds on until that is through. `fired`: the pull has fired.
    virtual bool PullDone(bool fired) const;

    std::vector<IUpdatable*> updatables;

private:
    platform::Routine FireOnceRoutine();

    mutable platform::Ref<::Gun> _gun;
    InteractionProviderRef _lastInteractionProvider;
    std::unique_ptr<IAutoInteractionProvider> _applied;
    platform::RoutineHandle _script;
    bool _reached = false;
    void LiftTrigger();

    // FireOnce: the gun has fired, and the finger is to lift as soon as it has.
    bool _firedOnce = false;
    bool _liftWhenFired = false;
    // The panel let go of the trigger before the pull was done: it lifts when it is, or at the time limit.
    bool _liftWhenPullDone = false;
    double _liftBy = 0;
    // The trigger finger's pull has fired (or failed to) since it went down.
    bool _pullFired = false;
    platform::Subscription _pullFiredWatch;
    platform::Subscription _pullFailedWatch;
};
