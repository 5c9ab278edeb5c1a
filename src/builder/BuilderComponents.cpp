#include "builder/BuilderComponents.h"

void RegisterBuilderComponents(platform::ComponentRegistry& registry) {
    (void)registry;
}
