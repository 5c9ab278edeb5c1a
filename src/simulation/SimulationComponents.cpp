/*
 * Passes the registry to the Register function of each gun's auto simulator, then to the hold
 * button and the simulate-mode panel. Content can name these types once the call returns.
 */
#include "simulation/SimulationComponents.h"

#include "simulation/Ak47GunAutoSimulator.h"
#include "simulation/AmericanRiffleAutoSimulator.h"
#include "simulation/GunAutoSimulator.h"
#include "simulation/HoldButton.h"
#include "simulation/M249GunAutoSimulator.h"
#include "simulation/RPGGunAutoSimulator.h"
#include "simulation/RevolverAutoSimulator.h"
#include "simulation/ShotGunAutoSimulator.h"
#include "simulation/SimulateModePanelScript.h"
#include "simulation/SniperAutoSimulator.h"

// Each class registers only its own type, as SniperAutoSimulator::Register does, so a further
// simulator needs its own line here.
void RegisterSimulationComponents(platform::ComponentRegistry& registry) {
    GunAutoSimulator::Register(registry);
    Ak47GunAutoSimulator::Register(registry);
    AmericanRiffleAutoSimulator::Register(registry);
    M249GunAutoSimulator::Register(registry);
    RevolverAutoSimulator::Register(registry);
    RPGGunAutoSimulator::Register(registry);
    ShotGunAutoSimulator::Register(registry);
    SniperAutoSimulator::Register(registry);
    HoldButton::Register(registry);
    Build::SimulateModePanelScript::Register(registry);
}
