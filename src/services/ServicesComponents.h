#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the ads, consent, notification and analytics components and the calls content may make.
void RegisterServicesComponents(platform::ComponentRegistry& registry);
