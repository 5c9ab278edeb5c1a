#pragma once

#include "core/Singleton.h"
#include "persistence/SavePartFactory.h"
#include "platform/Event.h"

#include <vector>

namespace platform {
class ComponentRegistry;
class SceneObject;
} // namespace platform

// Tells the saved-build components that a gun's state changed and is to be written: the gun's builder
// notifies, every active SaveAndRestore listens. The arguments are the objects that changed (none: the
// whole gun) and the save-part factories to refresh them with (none: all configured ones).
class StateSaveManager : public Singleton<StateSaveManager> {
public:
    using Objects = std::vector<platform::SceneObject*>;
    using StateChangedEvent = platform::Event<const Objects*, const SavePartFactoryList*>;

    // Class-wide; its subscribers are dropped when the engine ends.
    static StateChangedEvent& StateChanged();

    // The manager; made on a new object "StateSaveManager" that survives scene loads when there is none.
    static StateSaveManager& Instance();

    void NotifyStateChanged(const Objects* objects, const SavePartFactoryList* factories);

    static void Register(platform::ComponentRegistry& registry);
};
