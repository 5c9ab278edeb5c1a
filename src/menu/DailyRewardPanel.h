#pragma once

#include "app/ShowHidable.h"
#include "platform/Event.h"

#include <vector>

namespace platform {
class AudioSource;
class Button;
class CanvasGroup;
} // namespace platform

class DailyRewardTileUI;

// The week's reward calendar: one tile per reward of this week's set, today's to collect (the collect
// button or its tile), yesterday's, when missed, for a rewarded video. Content:
//   {"type": "DailyRewardPanel", "anim": "@:Animator", "_tileList": ["@Window/Days/Day1:DailyRewardTileUI",
//   ...],
//    "_collectBtn": "@Window/Collect:Button", "_collectGroup": "@Window/Collect:CanvasGroup",
//    "_collectSound": "@Window:AudioSource"}
// and the collect button calls "OnClickCollect".
class DailyRewardPanel : public ShowHidable {
public:
    platform::Button* CollectBtn() const;
    const std::vector<platform::Ref<DailyRewardTileUI>>& TileList() const { return _tileList; }

    // Collects today's reward, then hides.
    void OnClickCollect();
    void OnDailyRewardTileUIClicked(DailyRewardTileUI& tile);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // Fails with "Daily Reward Tile Not Matched" when the week's set and the tiles differ in number.
    void Start() override;

private:
    void Refresh(DailyRewardTileUI& tile) const;
    void Collect(DailyRewardTileUI& tile);
    void RefreshCollectButton() const;

    std::vector<platform::Ref<DailyRewardTileUI>> _tileList;
    platform::Ref<platform::Button> _collectBtn;
    platform::Ref<platform::AudioSource> _collectSound;
    // Fades the collect button while it cannot be pressed.
    platform::Ref<platform::CanvasGroup> _collectGroup;
    std::vector<platform::Subscription> _tileClicks;
};
