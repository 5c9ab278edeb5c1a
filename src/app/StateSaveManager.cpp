/*
 * Relays a gun's state change to its listeners through one event held for the whole class, so
 * subscribing through StateChanged needs no manager to exist. Instance returns the present manager
 * or creates one on demand.
 */
#include "app/StateSaveManager.h"

#include "platform/ComponentRegistry.h"

namespace {

ClassWide<StateSaveManager::StateChangedEvent> stateChanged;

} // namespace

StateSaveManager::StateChangedEvent& StateSaveManager::StateChanged() { return stateChanged.Get(); }

StateSaveManager& StateSaveManager::Instance() {
    if (StateSaveManager* existing = Singleton<StateSaveManager>::Instance()) return *existing;
    // Awake makes the new manager the instance and keeps its object across scene loads.
    return platform::Engine::Current().CreateObject("StateSaveManager").AddComponent<StateSaveManager>();
}

// Both pointers go to the listeners as given, null included.
void StateSaveManager::NotifyStateChanged(const Objects* objects, const SavePartFactoryList* factories) {
    StateChanged().Raise(objects, factories);
}

void StateSaveManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<StateSaveManager>("StateSaveManager");
}
