/*
 * Shows the coin balance and counts towards a new one instead of jumping. A change event sets
 * _target and the speed, and Update then moves _running, which keeps the fraction, while _coins
 * holds the whole number on screen.
 */
#include "persistence/CoinsText.h"

#include "persistence/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

void CoinsText::SetCoins(int coins) {
    _running = coins;
    Show(coins);
}

void CoinsText::Show(int coins) {
    _coins = coins;
    if (_text) _text->SetText(std::to_string(coins));
}

// Each time it is enabled it takes the present balance at once, without counting.
void CoinsText::OnEnable() {
    const int balance = ResourceManager::Coins();
    _target = balance;
    SetCoins(balance);
    // Listens from the first time it shows until it is destroyed, so that it also counts while hidden.
    if (!_coinsChanged)
        _coinsChanged = platform::Subscription(ResourceManager::CoinsChanged(),
                                               [this](int coins) { OnCoinsChanged(coins); });
}

void CoinsText::OnDestroy() { _coinsChanged.Reset(); }

void CoinsText::OnCoinsChanged(int coins) {
    // Widened first, since the difference of two ints can overflow.
    const long long difference = static_cast<long long>(coins) - _coins;
    const double distance = static_cast<double>(std::llabs(difference));
    // With a limit of 10 and a time of 2, going from 100 to 150 runs at 25 coins a second; a
    // change of 5 uses InstantSpeed.
    _coinsChangeSpeed = distance > _maxInstanceUpdateCoinsChange
                            ? static_cast<float>(distance / _coinChangeTime)
                            : InstantSpeed;
    _target = coins;
}

void CoinsText::Update() {
    // Both are tested because a count down to 5 already shows 5 at 5.4.
    if (_coins == _target && _running == _target) return;
    const double step = static_cast<double>(_coinsChangeSpeed) * platform::Time::DeltaTime();
    const double remaining = _target - _running;
    // The last step lands exactly on the target, so it can't overshoot and swing back.
    if (std::abs(remaining) <= step) {
        SetCoins(_target);
        return;
    }
    _running += remaining > 0 ? step : -step;
    Show(static_cast<int>(std::trunc(_running)));
}

void CoinsText::WriteState(nlohmann::json& state) const {
    state["Coins"] = _coins;
    state["target"] = _target;
}

void CoinsText::Register(platform::ComponentRegistry& registry) {
    registry.Register<CoinsText>("CoinsText", [](CoinsText& text, platform::FieldReader& fields) {
        fields.Require("_text", text._text);
        fields.Read("_maxInstanceUpdateCoinsChange", text._maxInstanceUpdateCoinsChange);
        fields.Read("_coinChangeTime", text._coinChangeTime);
    });
}
