#include "persistence/PersistenceComponents.h"

#include "persistence/DataManager.h"
#include "persistence/ResourceManager.h"

void RegisterPersistenceComponents(platform::ComponentRegistry& registry) {
    DataManager::Register(registry);
    ResourceManager::Register(registry);
}
