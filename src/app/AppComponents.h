#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the shared panels, pop-ups and small UI and layout helpers, and the calls content may wire
// to buttons (SceneEvent).
void RegisterAppComponents(platform::ComponentRegistry& registry);
