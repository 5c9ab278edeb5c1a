#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the touch layer's components (the input controller) for content.
void RegisterInteractionComponents(platform::ComponentRegistry& registry);
