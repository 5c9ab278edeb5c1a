#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class ComponentRegistry;
}

class DailyRewardPanel;
class GunSelectionPanel;

namespace GunSelection {

// The main menu's own buttons around the gun selection: rate, share and more games; on entry it opens the
// reward calendar while today's reward is still to collect. The back key's quit
// question is the menu HUD's BackKeyQuitConfirmation. The store links are settings of the menu scene:
// the game's page is `_storePage` followed by the app's package name. Content:
//   {"type": "GunSelectionUIManager", "GunSelectionPanel": "@/Hud:GunSelectionPanel",
//    "DailyRewardPanel": "@/Rewards/DailyRewards:DailyRewardPanel",
//    "_storePage": "https://play.google.com/store/apps/details?id=", "_packageName": "com.armoryforge.game",
//    "_developerPage": "https://play.google.com/store/apps/dev?id=armoryforge"}
class UIManager : public platform::Component {
public:
    static UIManager* Instance() { return _instance.Get().Get(); }
    ::GunSelectionPanel* GunSelectionPanel() const { return _gunSelectionPanel.Get(); }
    ::DailyRewardPanel* DailyRewardPanel() const { return _dailyRewardPanel.Get(); }

    // The shared rate-on-store question; yes opens the game's store page and remembers the rating.
    void RateApp();
    void ShareApp();
    // Asks first; yes opens the maker's page in the store.
    void MoreApps();

    std::string GameStorePage() const { return _storePage + _packageName; }
    const std::string& DeveloperPage() const { return _developerPage; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override { _instance.Get() = this; }
    // Opens the reward calendar while today's reward is still to collect.
    void Start() override;

private:
    static inline ClassWide<platform::Ref<UIManager>> _instance;

    platform::Ref<::GunSelectionPanel> _gunSelectionPanel;
    platform::Ref<::DailyRewardPanel> _dailyRewardPanel;
    std::string _storePage;
    std::string _packageName;
    std::string _developerPage;
};

} // namespace GunSelection
