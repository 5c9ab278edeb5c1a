#include "missions/MissionsComponents.h"

#include "missions/ScopeOverlay.h"

void RegisterMissionsComponents(platform::ComponentRegistry& registry) { ScopeOverlay::Register(registry); }
