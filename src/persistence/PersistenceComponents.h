#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the components of the player's state: the data store, the resource manager, the saved builds
// and the coin counter.
void RegisterPersistenceComponents(platform::ComponentRegistry& registry);
