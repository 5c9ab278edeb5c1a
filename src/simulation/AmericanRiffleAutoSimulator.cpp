/*
 * Loads the rifle by dragging its bolt carrier's linear handle with a scripted finger until it is
 * almost fully travelled.
 */
#include "simulation/AmericanRiffleAutoSimulator.h"

#include "gun/AmericanRiffleBoltCarrier.h"
#include "gun/Gun.h"
#include "interaction/LinearAutoInteractionProvider.h"
#include "platform/ComponentRegistry.h"

void AmericanRiffleAutoSimulator::Load() {
    ::Gun* gun = Gun();
    // A missing or different bolt carrier throws, whereas a missing detector below just does
    // nothing.
    if (!gun || !gun->BoltCarrier()) throw InvalidOperationError("The gun has no bolt carrier to load");
    auto* bolt = dynamic_cast<AmericanRiffleBoltCarrier*>(gun->BoltCarrier());
    if (!bolt) throw NotImplementedError("The rifle's Load works its charging handle only");
    if (!bolt->LinearInteractionDetector()) return;
    auto finger = std::make_unique<LinearAutoInteractionProvider>(*bolt->LinearInteractionDetector());
    finger->Speed = 3000;
    // The drag ends above 0.99 of the travel, or at the base script's time limit if the handle
    // never gets there.
    RunScript(DriveScript(std::move(finger), [bolt] { return bolt->Normalized() > 0.99f; }));
}

void AmericanRiffleAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<AmericanRiffleAutoSimulator>("AmericanRiffleAutoSimulator");
}
