#include "missions/MissionsComponents.h"

#include "missions/ScopeOverlay.h"
#include "missions/SniperScript.h"
#include "missions/ToughScriptForSnipper.h"

void RegisterMissionsComponents(platform::ComponentRegistry& registry) {
    ScopeOverlay::Register(registry);
    SniperScript::Register(registry);
    ToughScriptForSnipper::Register(registry);
}
