#include "menu/MenuComponents.h"

#include "menu/BundleManager.h"
#include "menu/GunsManager.h"

void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    BundleManager::Register(registry);
    GunsManager::Register(registry);
}
