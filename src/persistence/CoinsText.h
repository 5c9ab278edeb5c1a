#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

// A label that shows the coin balance and counts towards each new balance: a change of more than
// `_maxInstanceUpdateCoinsChange` coins takes `_coinChangeTime` seconds of game time, a smaller one shows
// within a frame. The running count keeps its fractions from frame to frame, so that even a small change
// spread over a long time arrives; the label shows the whole-number part.
//
// Content: {"type": "CoinsText", "_text": "@Label:Text", "_coinChangeTime": 1.5,
// "_maxInstanceUpdateCoinsChange": 1}
class CoinsText : public platform::Component {
public:
    // The value shown; setting it writes it to the label at once.
    int Coins() const { return _coins; }
    void SetCoins(int coins);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Fast enough that any change shows within one frame.
    static constexpr float InstantSpeed = 100000.f;

    void OnCoinsChanged(int coins);
    void Show(int coins);

    platform::Ref<platform::UiText> _text;
    int _coins = 0;
    int _maxInstanceUpdateCoinsChange = 1;
    float _coinChangeTime = 1.f;
    float _coinsChangeSpeed = InstantSpeed; // coins per second

    int _target = 0;     // the stored balance being counted towards
    double _running = 0; // the count with its fraction
    platform::Subscription _coinsChanged;
};
