#include "missions/MissionsComponents.h"

void RegisterMissionsComponents(platform::ComponentRegistry& registry) {
    (void)registry;
}
