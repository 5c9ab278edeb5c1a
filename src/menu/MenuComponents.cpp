#include "menu/MenuComponents.h"

#include "menu/BundleManager.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "menu/GunsManager.h"

void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    BundleManager::Register(registry);
    GunsManager::Register(registry);
    GunTileUI::Register(registry);
    GunSelectionPanel::Register(registry);
    GunSelection::UIManager::Register(registry);
}
