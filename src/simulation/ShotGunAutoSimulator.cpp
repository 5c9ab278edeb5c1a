/*
 * Works the forend of a pump gun and passes shell loading on to the gun. Load chooses by the kind
 * of bolt carrier: a manual pump gets its own routine, anything else the base script. In that
 * routine a finger stays applied while the forend makes its own moves, which report their arrival
 * through a shared stage number.
 */
#include "simulation/ShotGunAutoSimulator.h"

#include "gun/ShotGun.h"
#include "gun/ShotGunHandleBoltCarrier.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"

#include <memory>

bool ShotGunAutoSimulator::CanLoad() const {
    if (!GunAutoSimulator::CanLoad()) return false;
    const ::Gun* gun = Gun();
    const BoltCarrier* bolt = gun ? gun->BoltCarrier() : nullptr;
    // A bolt at 0.05 counts as forward; one at 0.1 does not.
    return bolt != nullptr && bolt->Normalized() < 0.1f;
}

void ShotGunAutoSimulator::Reload() {
    auto* gun = dynamic_cast<ShotGun*>(Gun());
    if (!gun) throw NotImplementedError("Override the method in child for other guns");
    gun->Reload();
}

void ShotGunAutoSimulator::Load() {
    ::Gun* gun = Gun();
    if (!gun || !gun->BoltCarrier()) throw InvalidOperationError("The gun has no bolt carrier to load");
    auto* pump = dynamic_cast<ShotGunHandleBoltCarrier*>(gun->BoltCarrier());
    if (!pump || pump->Automatic()) {
        GunAutoSimulator::Load();
        return;
    }
    if (!pump->LinearInteractionDetector()) return;
    RunScript(PumpRoutine(pump));
}

platform::Routine ShotGunAutoSimulator::PumpRoutine(ShotGunHandleBoltCarrier* pump) {
    auto finger = std::make_unique<LinearAutoInteractionProvider>(*pump->LinearInteractionDetector());
    finger->Speed = 5000;
    // Ownership moves to the simulator on the next line, so this plain pointer is kept for
    // starting and later recognising the finger.
    LinearAutoInteractionProvider* applied = finger.get();
    ApplyAutoInteractionProvider(std::move(finger));
    applied->Start();
    // The forend's own motions call back when they arrive; the flags outlive this routine if it is stopped.
    const auto arrived = std::make_shared<int>(0);
    pump->MoveToMax([arrived] { *arrived = 1; });
    // The stage goes from 0 to 1 when the forend is back and to 2 when it is home.
    int* stage = arrived.get();
    const std::function<bool()> back = [stage] { return *stage >= 1; };
    co_await WaitUntil(back);
    if (Reached()) {
        pump->MoveTomin([arrived] { *arrived = 2; });
        const std::function<bool()> home = [stage] { return *stage >= 2; };
        co_await WaitUntil(home);
    }
    // During the waits this finger may have been removed or replaced and its pointer gone stale,
    // so it is compared before it is used. A timed-out move also ends here, which takes the finger
    // off.
    if (AppliedProvider() == applied) {
        applied->Stop();
        RemoveAutoInteractionProvider();
    }
}

void ShotGunAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShotGunAutoSimulator>("ShotGunAutoSimulator");
}
