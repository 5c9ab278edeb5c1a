/*
 * Registers the silencer component by name, with no fields to read.
 */
#include "gun/Silencer.h"

#include "platform/ComponentRegistry.h"

void Silencer::Register(platform::ComponentRegistry& registry) { registry.Register<Silencer>("Silencer"); }
