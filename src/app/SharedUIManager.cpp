/*
 * Gives the rest of the game one place to reach the shared panels, and builds the default question
 * asked before a purchase. Static accessors go through the singleton and return null when there is
 * no manager or its panel is not set, so callers must check. The confirmation is an object of its
 * own that borrows the manager's pop-up: it is given an item first, then shown, and the answer
 * goes to the caller's callback.
 */
#include "app/SharedUIManager.h"

#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "persistence/IItem.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

// Must be called with a live item before ShowForResult, which throws without one.
void SharedUIManager::BuyConfirmationPanel::SetItem(IItem* item) { _item = InterfaceRef<IItem>(item); }

// The rich-text tags colour the name green and the price yellow: an item named Scope at 500 coins
// reads "Do you want to Buy Scope for 500 coins?".
std::string SharedUIManager::BuyConfirmationPanel::Message(const IItem& item) {
    return "Do you want to Buy  <color=#00ff00ff>" + item.Name() + "</color> for  <color=#ffff00ff>" +
           std::to_string(item.LockDetails().coins) + "</color> coins?";
}

::PopUpPanel* SharedUIManager::BuyConfirmationPanel::PopUp() const { return _popUp.Get(); }

void SharedUIManager::BuyConfirmationPanel::ShowForResult(std::function<void(bool)> completed) {
    ::PopUpPanel* popUp = _popUp.Get();
    // Pop-up and item are both checked before anything is shown, so a failure leaves the screen
    // unchanged and the callback uncalled.
    if (!popUp) throw platform::Error("The buy confirmation has no pop-up to show");
    const IItem* item = _item.Get();
    if (!item) throw platform::Error("The buy confirmation has no item to ask about");
    popUp->ShowAsConfirmation("Locked?", Message(*item), std::move(completed));
}

::PopUpPanel* SharedUIManager::PopUpPanel() {
    SharedUIManager* manager = Instance();
    return manager ? manager->_popUpPanel.Get() : nullptr;
}

platform::SceneObject* SharedUIManager::GestureHighlightPanel() {
    SharedUIManager* manager = Instance();
    return manager ? manager->_gestureHighlightPanel.Get() : nullptr;
}

platform::SceneObject* SharedUIManager::UIHighlightPanel() {
    SharedUIManager* manager = Instance();
    return manager ? manager->_uiHighlightPanel.Get() : nullptr;
}

void SharedUIManager::Awake() {
    // Only while no instance exists does the object leave its parent for the top of the hierarchy,
    // so a further manager stays where it was placed. The base Awake comes afterwards and finds
    // the object already moved.
    if (!Instance() && Object().Parent()) Object().SetParent(nullptr);
    Singleton::Awake();
}

void SharedUIManager::OnInit() {
    Singleton::OnInit();
    Engine().Clock().SetTargetFrameRate(TargetFrameRate);
    // A confirmation that is already set is kept; the default one is made only when there is none,
    // around whatever pop-up this manager has, which may be null.
    if (!BuyItemConfirmation())
        BuyItemConfirmation() = std::make_shared<BuyConfirmationPanel>(_popUpPanel.Get());
}

void SharedUIManager::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    // An empty path stands for no pop-up, which keeps the field a string either way.
    state["PopUpPanel"] = _popUpPanel ? _popUpPanel->Object().Path() : "";
    state["BuyItemConfirmation"] = static_cast<bool>(_buyItemConfirmation.Get());
}

void SharedUIManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<SharedUIManager>(
        "SharedUIManager", [](SharedUIManager& manager, platform::FieldReader& fields) {
            // No panel is required, so a manager with only some of them still loads, and the
            // accessors return null for the others.
            fields.Read("_LoadingPanel", manager._LoadingPanel);
            fields.Read("_popUpPanel", manager._popUpPanel);
            fields.Read("_gestureHighlightPanel", manager._gestureHighlightPanel);
            fields.Read("_uiHighlightPanel", manager._uiHighlightPanel);
            fields.Read("_showingAdsPanel", manager._showingAdsPanel);
            fields.Read("_showingAdsCanvasGroup", manager._showingAdsCanvasGroup);
        });
}
