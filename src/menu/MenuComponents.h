#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the gun catalogue's managers for content.
void RegisterMenuComponents(platform::ComponentRegistry& registry);
