/*
 * Fills one shared pop-up from a view model and turns button clicks into answers. The ShowAs
 * helpers and ShowForRateOnStore build a model and hand it to ShowModel, which fills the texts and
 * buttons before showing the panel. Answer wraps a yes/no callback into one without arguments,
 * which the click handler runs after hiding the pop-up.
 */
#include "app/PopUpPanel.h"

#include "app/SharedUIManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

namespace {
bool IsShown(platform::SceneObject* overlay) { return overlay && overlay->ActiveInHierarchy(); }
} // namespace

void PopUpPanel::SetMViewModel(ViewModel model) {
    // Checked before anything changes, so a rejected model leaves the previous one and its
    // handlers in place.
    if (model.Buttons.size() > _buttons.size()) throw platform::Error("Too Many Buttons");
    _mViewModel = std::move(model);
    if (_titleTxt) _titleTxt->SetText(_mViewModel.Title);
    if (_messageTxt) _messageTxt->SetText(_mViewModel.Message);
    // Runs over the pop-up's buttons rather than the model's, so that spare ones get hidden: with
    // two buttons and an "Ok" model, the first is shown and the second switched off.
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        platform::SceneObject* object = _buttons[i].Get();
        if (!object) continue;
        const bool used = i < _mViewModel.Buttons.size();
        object->SetActive(used);
        if (!used) continue;
        if (auto* label = object->GetComponentInChildren<platform::UiText>(true))
            label->SetText(_mViewModel.Buttons[i].Title);
        if (auto* button = object->GetComponent<platform::Button>()) {
            // The buttons are reused between models; without this, a click would also run the
            // callbacks of earlier ones.
            button->OnClick().Clear();
            // A copy, so the handler does not depend on _mViewModel, which the next model
            // replaces.
            std::function<void()> callback = _mViewModel.Buttons[i].Callback;
            button->OnClick().Subscribe([this, callback] {
                // Hiding comes first so that a callback may show the pop-up again without this
                // handler hiding it afterwards.
                Hide(true, {});
                if (callback) callback();
            });
        }
    }
}

void PopUpPanel::ShowModel(ViewModel model) {
    SetMViewModel(std::move(model));
    Show(true, {});
}

std::function<void()> PopUpPanel::Answer(const std::function<void(bool)>& callback, bool answer) {
    // Wrapping an empty callback would give a non-empty function that throws when called; an empty
    // result lets the click handler skip it.
    if (!callback) return {};
    return [callback, answer] { callback(answer); };
}

void PopUpPanel::ShowAsConfirmation(std::string title, std::string message,
                                    std::function<void(bool)> callback) {
    // Model order is button order: "No" goes to the first button and "Yes" to the second, so the
    // pop-up needs at least two.
    ShowModel({std::move(title),
               std::move(message),
               {{"No", Answer(callback, false)}, {"Yes", Answer(callback, true)}}});
}

void PopUpPanel::ShowAsNotEnoughCoins(std::string title, std::string message,
                                      std::function<void(bool)> callback) {
    ShowModel({std::move(title),
               std::move(message),
               {{"No", Answer(callback, false)}, {"WATCH AD TO UNLOCK", Answer(callback, true)}}});
}

void PopUpPanel::ShowAsInfo(std::string title, std::string message, std::function<void()> onClose) {
    ShowModel({std::move(title), std::move(message), {{"Ok", std::move(onClose)}}});
}

void PopUpPanel::ShowForRateOnStore(std::function<void(bool)> callback) {
    ShowModel(
        {"Rate us on store?",
         "If you enjoy using our game, please take a moment to rate it? <color=#008000ff>Thank you for your "
         "support!</color>",
         {{"No, Thank you", Answer(callback, false)}, {"Yes", Answer(callback, true)}}});
}

void PopUpPanel::Update() {
    if (!Engine().Input().BackPressed()) return;
    // A tutorial overlay on screen keeps the back key for itself.
    if (IsShown(SharedUIManager::GestureHighlightPanel()) || IsShown(SharedUIManager::UIHighlightPanel()))
        return;
    // No callback runs on this path, so a caller must not count on getting an answer.
    Hide(true, {});
}

void PopUpPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Title"] = _mViewModel.Title;
    state["Message"] = _mViewModel.Message;
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& button : _mViewModel.Buttons) buttons.push_back(button.Title);
    state["Buttons"] = buttons;
}

void PopUpPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<PopUpPanel>("PopUpPanel", [](PopUpPanel& panel, platform::FieldReader& fields) {
        panel.LoadFields(fields);
        fields.Read("_titleTxt", panel._titleTxt);
        fields.Read("_messageTxt", panel._messageTxt);
        fields.Read("_buttons", panel._buttons);
    });
}
