#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the components of the player's state: the data store and the resource manager.
void RegisterPersistenceComponents(platform::ComponentRegistry& registry);
