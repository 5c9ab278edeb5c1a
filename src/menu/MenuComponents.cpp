/*
 * Makes the menu's components known to the registry by calling the static Register of each type in
 * turn. A further menu component needs its own call here before content can name it through this
 * function.
 */
#include "menu/MenuComponents.h"

#include "menu/BundleManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/DailyRewardTileUI.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "menu/GunsManager.h"
#include "menu/SpecialOfferPanel.h"

void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    BundleManager::Register(registry);
    GunsManager::Register(registry);
    GunTileUI::Register(registry);
    GunSelectionPanel::Register(registry);
    GunSelection::UIManager::Register(registry);
    DailyRewardPanel::Register(registry);
    DailyRewardTileUI::Register(registry);
    SpecialOfferPanel::Register(registry);
}
