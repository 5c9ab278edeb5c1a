#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the shooting range's missions, targets and chooser for content.
void RegisterMissionsComponents(platform::ComponentRegistry& registry);
