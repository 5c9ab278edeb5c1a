/*
 * Scripts the two manual jobs of the belt-fed gun by moving fingers over its own detectors. Load
 * and Reload first check that the parts exist, then hand a routine to RunScript. The routine
 * drives one finger after another and stops at the first step that is not reached. Both
 * availability checks read the feed cover's position, which runs from 0 when shut to 1 when open.
 */
#include "simulation/M249GunAutoSimulator.h"

#include "gun/M249BoltCarrier.h"
#include "gun/M249BulletProviderHolder.h"
#include "gun/M249Gun.h"
#include "interaction/AngularAutoInteractionProvider.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "interaction/TapAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"

namespace {
constexpr float HandleSpeed = 2000;
constexpr float CoverSpeed = 500;
} // namespace

M249BulletProviderHolder* M249GunAutoSimulator::Cover() const {
    // The cast gives null for no gun or a gun of another family, and the two checks below then
    // keep the base answer.
    const auto* gun = dynamic_cast<const M249Gun*>(Gun());
    return gun ? gun->M249BulletProviderHolder() : nullptr;
}

bool M249GunAutoSimulator::CanLoad() const {
    const M249BulletProviderHolder* cover = Cover();
    // A cover at 0.5 still lets the handle be worked; at 1 it does not.
    return GunAutoSimulator::CanLoad() && (!cover || cover->HandleNormalized() < 1);
}

bool M249GunAutoSimulator::CanReload() const {
    const M249BulletProviderHolder* cover = Cover();
    return GunAutoSimulator::CanReload() && (!cover || cover->HandleNormalized() <= 0);
}

void M249GunAutoSimulator::Load() {
    ::Gun* gun = Gun();
    if (!gun || !gun->BoltCarrier()) throw InvalidOperationError("The gun has no bolt carrier to load");
    auto* bolt = dynamic_cast<M249BoltCarrier*>(gun->BoltCarrier());
    // Both errors are thrown before a routine exists, so they reach the caller of Load directly.
    if (!bolt) throw NotImplementedError("The machine gun's Load works its open-bolt charging handle only");
    if (!bolt->LinearInteractionDetector()) return;
    RunScript(LoadRoutine(bolt));
}

platform::Routine M249GunAutoSimulator::LoadRoutine(M249BoltCarrier* bolt) {
    // A position of 0.995 already counts as fully back, so the pull does not depend on hitting
    // exactly 1.
    const std::function<bool()> back = [bolt] { return bolt->HandleNormalized() > 0.99f; };
    const std::function<bool()> forward = [bolt] { return bolt->HandleNormalized() <= 0; };
    auto pull = std::make_unique<LinearAutoInteractionProvider>(*bolt->LinearInteractionDetector());
    pull->Speed = HandleSpeed;
    std::unique_ptr<IAutoInteractionProvider> finger = std::move(pull);
    co_await Drive(finger, back);
    // A pull that ran out of time ends the script, so no push follows on a handle that never came
    // back.
    if (!Reached()) co_return;
    auto push = std::make_unique<LinearAutoInteractionProvider>(*bolt->LinearInteractionDetector());
    push->Speed = HandleSpeed;
    push->PositiveDirection = false;
    finger = std::move(push);
    co_await Drive(finger, forward);
}

void M249GunAutoSimulator::Reload() {
    Engine().Log().Info("Reload Manually");
    M249BulletProviderHolder* cover = Cover();
    if (!cover || !cover->AngularInteractionDetector() || !cover->BeltTapInteractionDetector()) return;
    RunScript(ReloadRoutine(cover));
}

platform::Routine M249GunAutoSimulator::ReloadRoutine(M249BulletProviderHolder* cover) {
    const std::function<bool()> open = [cover] { return cover->HandleNormalized() >= 1; };
    const std::function<bool()> changed = [cover] { return !cover->ChangingBullet(); };
    const std::function<bool()> shut = [cover] { return cover->HandleNormalized() <= 0; };

    auto lift = std::make_unique<AngularAutoInteractionProvider>(*cover->AngularInteractionDetector());
    lift->Speed = CoverSpeed;
    std::unique_ptr<IAutoInteractionProvider> finger = std::move(lift);
    co_await Drive(finger, open);
    // The belt is not tapped under a cover that did not open fully.
    if (!Reached()) co_return;

    TapOnce(std::make_unique<TapAutoInteractionProvider>(*cover->BeltTapInteractionDetector()));
    // The condition only says that no belt change is running, so it means "finished" only after
    // the tap has started one.
    co_await WaitUntil(changed);
    if (!Reached()) co_return;

    auto lower = std::make_unique<AngularAutoInteractionProvider>(*cover->AngularInteractionDetector());
    lower->Speed = CoverSpeed;
    lower->PositiveDirection = false;
    // Drive took the lifting finger out of this local, so it can carry a fresh one for the way
    // down.
    finger = std::move(lower);
    co_await Drive(finger, shut);
    if (Reached()) Engine().Log().Info("Cover Closed");
}

void M249GunAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<M249GunAutoSimulator>("M249GunAutoSimulator");
}
