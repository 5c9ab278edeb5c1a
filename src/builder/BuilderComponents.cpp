#include "builder/BuilderComponents.h"

#include "builder/NotEnoughToBuyPanel.h"

void RegisterBuilderComponents(platform::ComponentRegistry& registry) {
    NotEnoughToBuyPanel::Register(registry);
}
