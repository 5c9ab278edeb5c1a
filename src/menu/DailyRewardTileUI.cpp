/*
 * Fills one tile of the reward calendar from a view model and passes presses on it to whoever
 * listens. SetMViewModel is the full update: it hands the reward to SetDailyReward for the texts,
 * lock and mark, then adds the glow and the amount's colour. A press takes the other way, from the
 * scene call "OnClick" through the Clicked event, which carries the tile itself.
 */
#include "menu/DailyRewardTileUI.h"

#include "app/SceneEvent.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

namespace {
// The amount of a locked reward is greyed.
constexpr glm::vec4 LockedAmountColor{0x5C / 255.f, 0x5C / 255.f, 0x5C / 255.f, 1.f};
} // namespace

void DailyRewardTileUI::Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* target = object.Get()) target->SetActive(shown);
}

// Leaves _mViewModel as it was, so calling this alone changes neither the glow nor the amount's
// colour. _collected is a copy taken here: a reward collected later shows only after the tile is
// set again.
void DailyRewardTileUI::SetDailyReward(const ::DailyReward& reward) {
    _dailyReward = reward;
    _collected = reward.Collected();
    if (_dayTxt) _dayTxt->SetText("DAY " + std::to_string(reward.Day()));
    if (_amountTxt) _amountTxt->SetText("+ " + std::to_string(reward.Amount()));
    Show(_lockedPanel, reward.Locked());
    Show(_collectedGo, _collected);
}

void DailyRewardTileUI::SetMViewModel(ViewModel model) {
    _mViewModel = std::move(model);
    SetDailyReward(_mViewModel.DailyReward);
    Show(_unlockEffect, _mViewModel.AbleToUnLock);
    // White is set as well as grey, because a tile that was locked before would otherwise keep its
    // grey amount.
    if (_amountTxt)
        _amountTxt->SetColor(_mViewModel.DailyReward.Locked() ? LockedAmountColor : glm::vec4(1.f));
}

// A tile whose object has no Button reads as not interactable, and SetInteractable does nothing on
// it.
bool DailyRewardTileUI::Interactable() const {
    const platform::Button* button = Object().GetComponent<platform::Button>();
    return button && button->Interactable();
}

void DailyRewardTileUI::SetInteractable(bool interactable) {
    if (platform::Button* button = Object().GetComponent<platform::Button>())
        button->SetInteractable(interactable);
}

void DailyRewardTileUI::OnClick() { Clicked.Raise(*this); }

void DailyRewardTileUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Day"] = _dailyReward.Day();
    state["Amount"] = _dailyReward.Amount();
    state["Collected"] = _collected;
    state["AbleToUnLock"] = _mViewModel.AbleToUnLock;
    state["Interactable"] = Interactable();
}

void DailyRewardTileUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<DailyRewardTileUI>("DailyRewardTileUI",
                                         [](DailyRewardTileUI& tile, platform::FieldReader& fields) {
                                             fields.Require("_dayTxt", tile._dayTxt);
                                             fields.Require("_amountTxt", tile._amountTxt);
                                             fields.Require("_lockedPanel", tile._lockedPanel);
                                             fields.Require("_collectedGo", tile._collectedGo);
                                             fields.Require("_unlockEffect", tile._unlockEffect);
                                         });
    SceneEvent::RegisterCall<DailyRewardTileUI>("OnClick", [](DailyRewardTileUI& tile) { tile.OnClick(); });
}
