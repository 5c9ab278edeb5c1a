#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the auto simulation and its panel for content.
void RegisterSimulationComponents(platform::ComponentRegistry& registry);
