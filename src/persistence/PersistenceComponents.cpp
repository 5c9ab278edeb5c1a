/*
 * Adds the data store, resource manager, saved builds, state saving and coin counter to the
 * component registry, one Register call for each.
 */
#include "persistence/PersistenceComponents.h"

#include "app/StateSaveManager.h"
#include "persistence/CoinsText.h"
#include "persistence/DataManager.h"
#include "persistence/ResourceManager.h"
#include "persistence/SaveAndRestore.h"

void RegisterPersistenceComponents(platform::ComponentRegistry& registry) {
    DataManager::Register(registry);
    ResourceManager::Register(registry);
    SaveAndRestore::Register(registry);
    StateSaveManager::Register(registry);
    CoinsText::Register(registry);
}
