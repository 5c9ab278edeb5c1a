#pragma once

#include "menu/DailyReward.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace platform {
class Button;
class ComponentRegistry;
class UiText;
} // namespace platform

// One day of the reward calendar: "DAY n", "+ amount", a lock over it while locked, a mark once collected
// and a glow while a video can unlock it. Its button (on its own object) calls "OnClick". Content:
//   {"type": "DailyRewardTileUI", "_dayTxt": "@Day:Text", "_amountTxt": "@Amount:Text",
//    "_lockedPanel": "@Locked", "_collectedGo": "@Collected", "_unlockEffect": "@Glow"}
class DailyRewardTileUI : public platform::Component {
public:
    struct ViewModel {
        ::DailyReward DailyReward;
        bool AbleToUnLock = false;
    };

    platform::Event<DailyRewardTileUI&> Clicked;

    const ::DailyReward& DailyReward() const { return _dailyReward; }
    void SetDailyReward(const ::DailyReward& reward);
    const ViewModel& MViewModel() const { return _mViewModel; }
    void SetMViewModel(ViewModel model);
    // Whether the reward was collected when the tile was last set.
    bool Collected() const { return _collected; }
    bool Interactable() const;
    void SetInteractable(bool interactable);

    void OnClick();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    static void Show(const platform::Ref<platform::SceneObject>& object, bool shown);

    platform::Ref<platform::UiText> _dayTxt;
    platform::Ref<platform::UiText> _amountTxt;
    platform::Ref<platform::SceneObject> _lockedPanel;
    platform::Ref<platform::SceneObject> _collectedGo;
    platform::Ref<platform::SceneObject> _unlockEffect;
    ::DailyReward _dailyReward;
    bool _collected = false;
    ViewModel _mViewModel;
};
