#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

// A stand-in until the menus that offer rewarded ads exist: a button that asks for a rewarded ad and
// pays `coins` when the ad answers that it was watched. Content:
//   {"type": "RewardedAdTestButton", "coins": 100, "_label": "@Label:Text"}
class RewardedAdTestButton : public platform::Component {
public:
    void WatchAd();
    int Paid() const { return _paid; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override { ShowLabel(); }

private:
    void ShowLabel();

    int coins = 100;
    int _paid = 0;
    platform::Ref<platform::UiText> _label;
};
