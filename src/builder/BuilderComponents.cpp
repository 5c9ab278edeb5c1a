#include "builder/BuilderComponents.h"

#include "builder/MaterialBuilder.h"
#include "builder/NotEnoughToBuyPanel.h"
#include "builder/StepScroller.h"

void RegisterBuilderComponents(platform::ComponentRegistry& registry) {
    NotEnoughToBuyPanel::Register(registry);
    StepScroller::Register(registry);
    MaterialBuilder::Register(registry);
}
