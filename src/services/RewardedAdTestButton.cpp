/*
 * Runs a rewarded ad on request and pays coins for it. The ad's answer arrives through a callback,
 * which journals it, adds the coins to the player's balance and to this button's own total, and
 * rewrites the label.
 */
#include "services/RewardedAdTestButton.h"

#include "app/SceneEvent.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"

#include <nlohmann/json.hpp>

void RewardedAdTestButton::WatchAd() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The callback holds a Ref instead of `this`, because the button may be gone by the time the
    // ad answers; in that case nothing is journaled or paid.
    ads->ShowAds(AdsManager::VideoType::Rewarded, [ref = platform::Ref<RewardedAdTestButton>(this)](
                                                      bool watched) {
        RewardedAdTestButton* button = ref.Get();
        if (!button) return;
        // Recorded before the check below, so an ad that was not watched leaves an entry too.
        button->Engine().Journal().Record("RewardedAdAnswered", &button->Object(), {{"watched", watched}});
        if (!watched) return;
        ResourceManager::SetCoins(ResourceManager::Coins() + button->coins);
        button->_paid += button->coins;
        button->ShowLabel();
    });
}

void RewardedAdTestButton::ShowLabel() {
    // With coins at 100, the label gains a second line "paid 200" after two watched ads; while
    // nothing is paid that line is left out.
    if (_label)
        _label->SetText("WATCH AD  +" + std::to_string(coins) +
                        (_paid ? "\npaid " + std::to_string(_paid) : ""));
}

void RewardedAdTestButton::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Paid"] = _paid;
}

void RewardedAdTestButton::Register(platform::ComponentRegistry& registry) {
    registry.Register<RewardedAdTestButton>("RewardedAdTestButton",
                                            [](RewardedAdTestButton& button, platform::FieldReader& fields) {
                                                fields.Read("coins", button.coins);
                                                fields.Read("_label", button._label);
                                            });
    SceneEvent::RegisterCall<RewardedAdTestButton>("WatchAd",
                                                   [](RewardedAdTestButton& button) { button.WatchAd(); });
}
