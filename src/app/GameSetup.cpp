/*
 * Fills the engine's component registry by calling the registration function of one module after
 * another.
 */
#include "app/GameSetup.h"

#include "app/AppComponents.h"
#include "app/SimulatorStage.h"
#include "builder/BuilderComponents.h"
#include "core/CoreComponents.h"
#include "gun/GunComponents.h"
#include "interaction/InteractionComponents.h"
#include "menu/MenuComponents.h"
#include "missions/MissionsComponents.h"
#include "persistence/PersistenceComponents.h"
#include "platform/Engine.h"
#include "services/ServicesComponents.h"
#include "simulation/SimulationComponents.h"
#include "tutorial/TutorialComponents.h"

void RegisterGame(platform::Engine& engine) {
    // The calls share the registry of the engine passed in, so they must run before content that
    // names these types is read. A new module's registration belongs in this list; without it, its
    // types stay unknown to the registry.
    RegisterCoreComponents(engine.Registry());
    RegisterInteractionComponents(engine.Registry());
    RegisterGunComponents(engine.Registry());
    RegisterPersistenceComponents(engine.Registry());
    RegisterMenuComponents(engine.Registry());
    RegisterBuilderComponents(engine.Registry());
    RegisterSimulationComponents(engine.Registry());
    RegisterMissionsComponents(engine.Registry());
    RegisterTutorialComponents(engine.Registry());
    RegisterAppComponents(engine.Registry());
    SimulatorStage::Register(engine.Registry());
    RegisterServicesComponents(engine.Registry());
}
