#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the components of the shared framework (initialisation order, dispatcher, helpers).
void RegisterCoreComponents(platform::ComponentRegistry& registry);
