/*
 * Cycles a bolt action with scripted strokes on two detectors, one for the turn of the handle and
 * one for the slide of the bolt. Load checks the gun and starts the coroutine; LoadRoutine then
 * gives Drive one finger at a time and goes on only while Reached() holds and the carrier still
 * exists.
 */
#include "simulation/SniperAutoSimulator.h"

#include "gun/Gun.h"
#include "gun/SniperBoltCarrier.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"

namespace {
constexpr float BoltSpeed = 1200;

std::unique_ptr<IAutoInteractionProvider> Finger(LinearInteractionDetector& detector, bool positive) {
    auto finger = std::make_unique<LinearAutoInteractionProvider>(detector);
    finger->Speed = BoltSpeed;
    finger->PositiveDirection = positive;
    return finger;
}
} // namespace

void SniperAutoSimulator::Load() {
    ::Gun* gun = Gun();
    if (!gun || !gun->BoltCarrier()) throw InvalidOperationError("The gun has no bolt carrier to load");
    auto* bolt = dynamic_cast<SniperBoltCarrier*>(gun->BoltCarrier());
    if (!bolt) throw NotImplementedError("The rifle's Load works a bolt action only");
    // A bolt that lacks either detector makes Load do nothing, without an error; the routine
    // dereferences both and does not check them again.
    if (!bolt->LinearInteractionDetector() || !bolt->HandleUnLockLinearInteractionDetector()) return;
    RunScript(LoadRoutine(bolt));
}

platform::Routine SniperAutoSimulator::LoadRoutine(SniperBoltCarrier* bolt) {
    const platform::Ref<SniperBoltCarrier> carrier(bolt);
    // The outward strokes are done just past 0.99, but the returns only at 0, so the handle does
    // not turn down before the bolt is fully home.
    const std::function<bool()> lifted = [bolt] { return bolt->UnlockNormalized() > 0.99f; };
    const std::function<bool()> back = [bolt] { return bolt->Normalized() > 0.99f; };
    const std::function<bool()> home = [bolt] { return bolt->Normalized() <= 0; };
    const std::function<bool()> turnedDown = [bolt] { return bolt->UnlockNormalized() <= 0; };

    std::unique_ptr<IAutoInteractionProvider> finger =
        Finger(*bolt->HandleUnLockLinearInteractionDetector(), true);
    co_await Drive(finger, lifted);
    if (!Reached() || !carrier) co_return;
    finger = Finger(*bolt->LinearInteractionDetector(), true);
    co_await Drive(finger, back);
    if (!Reached() || !carrier) co_return;
    finger = Finger(*bolt->LinearInteractionDetector(), false);
    co_await Drive(finger, home);
    if (!Reached() || !carrier) co_return;
    finger = Finger(*bolt->HandleUnLockLinearInteractionDetector(), false);
    co_await Drive(finger, turnedDown);
}

void SniperAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<SniperAutoSimulator>("SniperAutoSimulator");
}
