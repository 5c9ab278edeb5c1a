/*
 * Lets content create the component by its type name.
 */
#include "app/EnableEventEmitter.h"

#include "platform/ComponentRegistry.h"

void EnableEventEmitter::Register(platform::ComponentRegistry& registry) {
    registry.Register<EnableEventEmitter>("EnableEventEmitter");
}
