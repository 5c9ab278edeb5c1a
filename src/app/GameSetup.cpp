#include "app/GameSetup.h"

#include "core/CoreComponents.h"
#include "platform/Engine.h"

void RegisterGame(platform::Engine& engine) { RegisterCoreComponents(engine.Registry()); }
