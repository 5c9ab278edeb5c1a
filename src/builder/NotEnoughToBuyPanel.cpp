/*
 * Runs a pop-up that can offer a video in place of missing coins. Its user sets the item, the
 * adapter to call and whether the video button shows; a click on that button runs the adapter and
 * then hides the panel. The video offer has no field of its own: the button object's active flag
 * holds it, so the setter and the getter both go through the button. Scene buttons reach the click
 * handlers by the names given in Register.
 */
#include "builder/NotEnoughToBuyPanel.h"

#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "persistence/IItem.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace {
// Asks for the state in the hierarchy, so an overlay under an inactive parent does not count as
// shown, and neither does a null one.
bool IsShown(const platform::SceneObject* overlay) { return overlay && overlay->ActiveInHierarchy(); }
} // namespace

void NotEnoughToBuyPanel::SetWatchVideoToUnLockAdapter(std::function<void()> adapter) {
    _watchVideoToUnLockAdapter = std::move(adapter);
}

bool NotEnoughToBuyPanel::UnlockWithVideo() const {
    // Reads the button's own flag and not its state in the hierarchy, so the answer stays the same
    // while the panel around it is inactive. Without a button it is false.
    const platform::Button* button = _watchVideoButton.Get();
    return button && button->Object().ActiveSelf();
}

void NotEnoughToBuyPanel::SetUnlockWithVideo(bool unlockWithVideo) {
    if (platform::Button* button = _watchVideoButton.Get()) button->Object().SetActive(unlockWithVideo);
}

bool NotEnoughToBuyPanel::IsActive() const { return Object().ActiveSelf(); }

void NotEnoughToBuyPanel::CloseButtonClicked() { Object().SetActive(false); }

void NotEnoughToBuyPanel::OnClickWatchVideo() {
    // A copy: the adapter may set a new one for the next offer.
    if (const std::function<void()> adapter = _watchVideoToUnLockAdapter) adapter();
    Hide(true, {});
}

void NotEnoughToBuyPanel::Update() {
    if (!Engine().Input().BackPressed()) return;
    if (IsShown(SharedUIManager::GestureHighlightPanel()) || IsShown(SharedUIManager::UIHighlightPanel()))
        return;
    Hide(true, {});
}

void NotEnoughToBuyPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["UnlockWithVideo"] = UnlockWithVideo();
    const IItem* item = _item.Get();
    // An empty id stands for no item, which includes a component item that is gone.
    state["Item"] = item ? item->Id() : "";
}

void NotEnoughToBuyPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<NotEnoughToBuyPanel>("NotEnoughToBuyPanel",
                                           [](NotEnoughToBuyPanel& panel, platform::FieldReader& fields) {
                                               panel.LoadFields(fields);
                                               fields.Require("_watchVideoButton", panel._watchVideoButton);
                                           });
    SceneEvent::RegisterCall<NotEnoughToBuyPanel>(
        "OnClickWatchVideo", [](NotEnoughToBuyPanel& panel) { panel.OnClickWatchVideo(); });
    SceneEvent::RegisterCall<NotEnoughToBuyPanel>(
        "CloseButtonClicked", [](NotEnoughToBuyPanel& panel) { panel.CloseButtonClicked(); });
}
