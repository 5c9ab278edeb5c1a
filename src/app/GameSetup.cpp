#include "app/GameSetup.h"

#include "app/AppComponents.h"
#include "app/SimulatorStage.h"
#include "core/CoreComponents.h"
#include "gun/GunComponents.h"
#include "interaction/InteractionComponents.h"
#include "menu/MenuComponents.h"
#include "persistence/PersistenceComponents.h"
#include "platform/Engine.h"
#include "services/ServicesComponents.h"

void RegisterGame(platform::Engine& engine) {
    RegisterCoreComponents(engine.Registry());
    RegisterInteractionComponents(engine.Registry());
    RegisterGunComponents(engine.Registry());
    RegisterPersistenceComponents(engine.Registry());
    RegisterMenuComponents(engine.Registry());
    RegisterAppComponents(engine.Registry());
    SimulatorStage::Register(engine.Registry());
    RegisterServicesComponents(engine.Registry());
}
