/*
 * Adds the selector's position to the general conditions for loading.
 */
#include "simulation/Ak47GunAutoSimulator.h"

#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"

bool Ak47GunAutoSimulator::CanLoad() const {
    // The base check comes first because it also proves that Gun() is not null for the next line.
    // A gun without a safety switch can load.
    if (!GunAutoSimulator::CanLoad()) return false;
    const SafetySwitch* safety = Gun()->SafetySwitch();
    return !safety || safety->CurrentSafetyMode() != SafetySwitch::SafetyMode::Lock;
}

void Ak47GunAutoSimulator::Register(platform::ComponentRegistry& registry) {
    registry.Register<Ak47GunAutoSimulator>("Ak47GunAutoSimulator");
}
