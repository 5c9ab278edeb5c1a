#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the build scene's parts, stats and purchases for content.
void RegisterBuilderComponents(platform::ComponentRegistry& registry);
