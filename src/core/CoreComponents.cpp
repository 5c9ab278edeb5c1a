#include "core/CoreComponents.h"

#include "platform/ComponentRegistry.h"

void RegisterCoreComponents(platform::ComponentRegistry& registry) { (void)registry; }
