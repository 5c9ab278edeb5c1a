#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the stores, their holders, the cartridges and every bolt carrier for content.
void RegisterAmmunitionComponents(platform::ComponentRegistry& registry);
