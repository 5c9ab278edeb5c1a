#include "simulation/SimulationComponents.h"

void RegisterSimulationComponents(platform::ComponentRegistry& registry) {
    (void)registry;
}
