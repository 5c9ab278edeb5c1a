#include "simulation/RevolverAutoSimulator.h"

#include "gun/Revolver.h"
#include "gun/RevolverBarrel.h"
#include "gun/RevolverBulletProviderHolder.h"
#include "gun/RevolverHammerHolder.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"

RevolverBulletProviderHolder* RevolverAutoSimulator::Crane() const {
    const auto* gun = dynamic_cast<const Revolver*>(Gun());
    return gun ? gun->RevolverBulletProviderHolder() : nullptr;
}

bool RevolverAutoSimulator::CanLoad() const {
    const ::Gun* gun = Gun();
    const RevolverBulletProviderHolder* crane = Crane();
    if (!gun || !crane) return false;
    // Swung out and still: Load swings it back in.
    if (crane->IsOpen()) return CanClose(*crane);
    // With the crane shut, only a transition of the gun that is not the crane's own stands in the
    // way.
    return !gun->IsInTransition() || crane->IsInTransition();
}

bool RevolverAutoSimulator::CanClose(const RevolverBulletProviderHolder& crane) {
    const RevolverBarrel* cylinder = crane.Barrel();
    return crane.IsOpen() && crane.Normalized() >= 1 && !crane.ReloadingBullets() && cylinder &&
           !cylinder->Loading() && !cylinder->Spinning() && cylinder->HandleNormalized() <= 0;
}

bool RevolverAutoSimulator::CanReload() const {
    const RevolverBulletProviderHolder* crane = Crane();
    // Rounds still in the chambers do not matter here, since the reload routine pushes them out
    // itself.
    return crane && crane->IsOpen() && !crane->ReloadingBullets();
}

void RevolverAutoSimulator::Load() {
    RevolverBulletProviderHolder* crane = Crane();
    // The tap below does not go through RunScript, so a running script or a player's finger has to
    // be ruled out here.
    if (!crane || !crane->SwitchTapInteractionDetector() || Busy() || FingerOnGun()) return;
    if (crane->IsOpen()) {
        if (CanClose(*crane) && crane->LinearInteractionDetector()) RunScript(CloseRoutine(crane));
        return;
    }
    TapOnce(std::make_unique<TapAutoInteractionProvider>(*crane->SwitchTapInteractionDetector()));
}

platform::Routine RevolverAutoSimulator::CloseRoutine(RevolverBulletProviderHolder* crane) {
    // The crane is pushed back up into the frame and let go well short of where it would swing out again.
    LinearInteractionDetector& detector = *crane->LinearInteractionDetector();
    auto push = std::make_unique<LinearAutoInteractionProvider>(detector);
    // Without a direction provider the detector is taken to run straight up. With an axis of (0,
    // -1, 0), y is below 0, so the finger goes in the negative direction and still moves upward.
    const glm::vec3 axis = detector.DirectionProvider() ? detector.DirectionProvider()() : glm::vec3(0, 1, 0);
    push->PositiveDirection = axis.y >= 0; // dragging up closes
    push->Speed = 600;
    const std::function<bool()> inFrame = [crane] { return crane->Normalized() < 0.3f; };
    const std::function<bool()> closed = [crane] { return !crane->IsOpen(); };
    std::unique_ptr<IAutoInteractionProvider> finger = std::move(push);
    co_await Drive(finger, inFrame);
    // The finger is already off, so the crane covers the rest without it; waiting keeps the script
    // running until it has shut.
    if (Reached()) co_await WaitUntil(closed);
}

void RevolverAutoSimulator::Reload() {
    RevolverBulletProviderHolder* crane = Crane();
    RevolverBarrel* cylinder = crane ? crane->Barrel() : nullptr;
    // Checked before the script starts, because the routine uses the cylinder and its rod detector
    // without testing them again.
    if (cylinder == nullptr || cylinder->HandleLinearInteractionDetector() == nullptr) return;
    RunScript(ReloadRoutine(crane));
}

platform::Routine RevolverAutoSimulator::ReloadRoutine(RevolverBulletProviderHolder* crane) {
    RevolverBarrel* cylinder = crane->Barrel();
    // With MaxBullets at 6, a MaxReloadableBullet of 4 takes the rod step, while 6 goes straight
    // to filling.
    if (cylinder->MaxReloadableBullet() < cylinder->MaxBullets()) {
        // Something sits in a chamber: the rod pushes it all out first (the chambers empty above 0.9).
        const std::function<bool()> pushed = [cylinder] { return cylinder->HandleNormalized() > 0.95f; };
        const std::function<bool()> back = [cylinder] { return cylinder->HandleNormalized() <= 0; };
        std::unique_ptr<IAutoInteractionProvider> finger =
            std::make_unique<LinearAutoInteractionProvider>(*cylinder->HandleLinearInteractionDetector());
        co_await Drive(finger, pushed);
        // A rod that did not get far enough may have left chambers occupied, so nothing is filled.
        if (!Reached()) co_return;
        // The finger is lifted by now and the rod goes home without it.
        co_await WaitUntil(back);
        co_await platform::Seconds{0.1f};
    }
    crane->Reload({});
}

bool RevolverAutoSimulator::PullDone(bool fired) const {
    if (!fired) return false;
    const auto* gun = dynamic_cast<const Revolver*>(Gun());
    const RevolverHammerHolder* hammer = gun ? gun->HammerHolder() : nullptr;
    const RevolverBarrel* cylinder = gun ? gun->Barrel() : nullptr;
    if (!hammer || !cylinder) return true;
    return hammer->CurrentState() == RevolverHammerHolder::State::None && hammer->Normalized() <= 0 &&
           !cylinder->Locked();
}

void RevolverAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<RevolverAutoSimulator>("RevolverAutoSimulator");
}
