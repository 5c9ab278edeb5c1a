#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the gun and its parts for content.
void RegisterGunComponents(platform::ComponentRegistry& registry);
