/*
 * Makes the input controller and the hover highlight known to the registry under their content
 * names.
 */
#include "interaction/InteractionComponents.h"

#include "interaction/HoverHighlight.h"
#include "interaction/InputController.h"
#include "platform/ComponentRegistry.h"

void RegisterInteractionComponents(platform::ComponentRegistry& registry) {
    registry.Register<InputController>("InputController");
    HoverHighlight::Register(registry);
}
