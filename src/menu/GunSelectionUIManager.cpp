/*
 * Runs the menu buttons that ask through the shared pop-up, and opens the reward calendar on
 * entry. A button method fetches the pop-up when it is called and does nothing without one. The
 * two that lead to the store hand it a callback, which opens the page if the player says yes.
 * Register binds the content's fields and makes the three methods callable by name through
 * SceneEvent.
 */
#include "menu/GunSelectionUIManager.h"

#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "menu/DailyRewadManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/GunSelectionPanel.h"
#include "persistence/ResourceManager.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "services/AdsManager.h"

#include <optional>

namespace GunSelection {

void UIManager::Start() {
    ::DailyRewardPanel* panel = _dailyRewardPanel.Get();
    const std::optional<DailyReward> today = DailyRewadManager::TodayDailyReward();
    // The panel is optional in the content and there may be no reward for today, so both are
    // checked before the reward is read.
    if (panel && today && !today->Collected()) panel->Show(true, {});
}

void UIManager::RateApp() {
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp) return;
    platform::Engine& engine = Engine();
    // The callback holds the engine and its own copy of the address, not this component, so a late
    // answer does not reach back into it.
    popUp->ShowForRateOnStore([&engine, page = GameStorePage()](bool rate) {
        if (!rate) {
            ResourceManager::OnClickLater();
            return;
        }
        // Both marks are set before the page opens. The yes itself counts as rated: nothing here
        // learns whether a rating was left.
        AdsManager::VisitingMyLinks() = true;
        ResourceManager::SetRated(true);
        platform::Application::OpenURL(engine, page);
    });
}

void UIManager::ShareApp() {
    // The question is all there is to it: sharing needs the phone's own share sheet.
    if (::PopUpPanel* popUp = SharedUIManager::PopUpPanel())
        popUp->ShowAsConfirmation("Share Game", "Share Armory Forge?", [](bool) {});
}

void UIManager::MoreApps() {
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp) return;
    platform::Engine& engine = Engine();
    popUp->ShowAsConfirmation("More Games", "Check our other games on store?",
                              [&engine, page = _developerPage](bool yes) {
                                  if (!yes) return;
                                  AdsManager::VisitingMyLinks() = true;
                                  platform::Application::OpenURL(engine, page);
                              });
}

void UIManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<UIManager>("GunSelectionUIManager", [](UIManager& ui, platform::FieldReader& fields) {
        fields.Require("GunSelectionPanel", ui._gunSelectionPanel);
        fields.Read("DailyRewardPanel", ui._dailyRewardPanel);
        fields.Require("_storePage", ui._storePage);
        fields.Require("_packageName", ui._packageName);
        fields.Require("_developerPage", ui._developerPage);
    });
    SceneEvent::RegisterCall<UIManager>("RateApp", [](UIManager& ui) { ui.RateApp(); });
    SceneEvent::RegisterCall<UIManager>("ShareApp", [](UIManager& ui) { ui.ShareApp(); });
    SceneEvent::RegisterCall<UIManager>("MoreApps", [](UIManager& ui) { ui.MoreApps(); });
}

} // namespace GunSelection
