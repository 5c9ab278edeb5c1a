/*
 * Leaves the registry as it is; no type is added.
 */
#include "tutorial/TutorialComponents.h"

void RegisterTutorialComponents(platform::ComponentRegistry& registry) {
    (void)registry;
}
