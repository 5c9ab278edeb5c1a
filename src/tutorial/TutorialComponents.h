#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the tutorials and hints for content.
void RegisterTutorialComponents(platform::ComponentRegistry& registry);
