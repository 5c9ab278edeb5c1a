#include "simulation/RevolverAutoSimulator.h"

#include "gun/Revolver.h"
#include "gun/RevolverBarrel.h"
#include "gun/RevolverBulletProviderHolder.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "interaction/TapAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"

RevolverBulletProviderHolder* RevolverAutoSimulator::Crane() const {
    const auto* gun = dynamic_cast<const Revolver*>(Gun());
    return gun ? gun->RevolverBulletProviderHolder() : nullptr;
}

bool RevolverAutoSimulator::CanLoad() const {
    const ::Gun* gun = Gun();
    const RevolverBulletProviderHolder* crane = Crane();
    return gun && crane && !crane->IsOpen() && (!gun->IsInTransition() || crane->IsInTransition());
}

bool RevolverAutoSimulator::CanReload() const {
    const RevolverBulletProviderHolder* crane = Crane();
    return crane && crane->IsOpen() && !crane->ReloadingBullets();
}

void RevolverAutoSimulator::Load() {
    RevolverBulletProviderHolder* crane = Crane();
    if (!crane || !crane->SwitchTapInteractionDetector() || Busy() || FingerOnGun()) return;
    TapOnce(std::make_unique<TapAutoInteractionProvider>(*crane->SwitchTapInteractionDetector()));
}

void RevolverAutoSimulator::Reload() {
    RevolverBulletProviderHolder* crane = Crane();
    if (!crane || !crane->Barrel() || !crane->Barrel()->HandleLinearInteractionDetector()) return;
    RunScript(ReloadRoutine(crane));
}

platform::Routine RevolverAutoSimulator::ReloadRoutine(RevolverBulletProviderHolder* crane) {
    RevolverBarrel* cylinder = crane->Barrel();
    if (cylinder->MaxReloadableBullet() < cylinder->MaxBullets()) {
        // Something sits in a chamber: the rod pushes it all out first (the chambers empty above 0.9).
        const std::function<bool()> pushed = [cylinder] { return cylinder->HandleNormalized() > 0.95f; };
        const std::function<bool()> back = [cylinder] { return cylinder->HandleNormalized() <= 0; };
        std::unique_ptr<IAutoInteractionProvider> finger =
            std::make_unique<LinearAutoInteractionProvider>(*cylinder->HandleLinearInteractionDetector());
        co_await Drive(finger, pushed);
        if (!Reached()) co_return;
        co_await WaitUntil(back);
        co_await platform::Seconds{0.1f};
    }
    crane->Reload({});
}

void RevolverAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<RevolverAutoSimulator>("RevolverAutoSimulator");
}
