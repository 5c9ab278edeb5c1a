/*
 * Shows the week's rewards as tiles and lets the player collect them. Start pairs rewards with
 * tiles and listens for their clicks; a tile click and the collect button both end in
 * OnDailyRewardTileUIClicked, which pays at once or asks for a rewarded video first. The state
 * lives in DailyRewadManager and the stored flags, so the tiles and the button are refreshed from
 * there after each payment.
 */
#include "menu/DailyRewardPanel.h"

#include "app/SceneEvent.h"
#include "menu/DailyRewadManager.h"
#include "menu/DailyRewardTileUI.h"
#include "menu/RewardWeek.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"

#include <nlohmann/json.hpp>

namespace {

// Yesterday's reward can be bought back with a video only while one is on hand.
bool VideoUnlockOffered(int day) {
    // Day and lock state are checked first; ads are asked only for a reward that could be
    // unlocked.
    return DailyRewadManager::AbleToUnLock(day) &&
           AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded);
}

} // namespace

platform::Button* DailyRewardPanel::CollectBtn() const { return _collectBtn.Get(); }

void DailyRewardPanel::Start() {
    const std::vector<DailyReward> rewards = DailyRewadManager::DailyRewards();
    // Rewards and tiles are paired by position, so the counts must match. With no manager the list
    // is empty, and a panel with tiles throws here.
    if (rewards.size() != _tileList.size()) throw platform::Error("Daily Reward Tile Not Matched");
    // Drops the entries of an earlier Start before new ones are added.
    _tileClicks.clear();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        DailyRewardTileUI* tile = _tileList[i].Get();
        if (!tile) continue;
        // The model must be set before Refresh, which reads the day from the tile.
        tile->SetMViewModel({rewards[i], VideoUnlockOffered(rewards[i].Day())});
        Refresh(*tile);
        _tileClicks.emplace_back(tile->Clicked,
                                 [this](DailyRewardTileUI& clicked) { OnDailyRewardTileUIClicked(clicked); });
    }
    RefreshCollectButton();
}

// Looks the reward up again by its day, so the tile gets fresh data. If the set no longer has that
// day, the old model stays and only the tapping is updated.
void DailyRewardPanel::Refresh(DailyRewardTileUI& tile) const {
    const int day = tile.DailyReward().Day();
    const bool videoUnlock = VideoUnlockOffered(day);
    if (const std::optional<DailyReward> reward = DailyRewadManager::GetDailyRewardForDay(day))
        tile.SetMViewModel({*reward, videoUnlock});
    // Today's tile, and yesterday's while a video can unlock it: a glowing tile that cannot be tapped would
    // offer what it cannot give.
    tile.SetInteractable(day == RewardWeek::Current().weekday || videoUnlock);
}

void DailyRewardPanel::RefreshCollectButton() const {
    platform::Button* button = _collectBtn.Get();
    if (!button) return;
    const std::optional<DailyReward> today = DailyRewadManager::TodayDailyReward();
    // A day without a reward closes the button just as a collected one does.
    const bool open = today && !today->Collected();
    button->SetInteractable(open);
    // A button that cannot be pressed looks it.
    if (platform::CanvasGroup* group = _collectGroup.Get()) group->SetAlpha(open ? 1.f : 0.4f);
}

void DailyRewardPanel::Collect(DailyRewardTileUI& tile) {
    // Comes before both refreshes, which read the stored collected flag.
    DailyRewadManager::CollectDailyRewad(tile.DailyReward().Day());
    if (platform::AudioSource* sound = _collectSound.Get()) sound->Play();
    Refresh(tile);
    RefreshCollectButton();
}

// A collected reward ignores the click, an unlocked one is paid at once, and a locked one needs a
// video.
void DailyRewardPanel::OnDailyRewardTileUIClicked(DailyRewardTileUI& tile) {
    const DailyReward& reward = tile.DailyReward();
    if (reward.Collected()) return;
    if (!reward.Locked()) {
        Collect(tile);
        return;
    }
    // Copied out because the video's answer may come when the tile, and the reward inside it, are
    // gone.
    const int day = reward.Day();
    AdsManager* ads = AdsManager::Instance();
    // Checked anew at the click: the day may have changed since the tile was drawn.
    if (!DailyRewadManager::AbleToUnLock(day) || !ads) return;
    // Panel and tile are held as references that can turn out empty, so closing the panel during
    // the video does no harm to the answer.
    ads->ShowAds(AdsManager::VideoType::Rewarded,
                 [panel = platform::Ref<DailyRewardPanel>(this),
                  tileRef = platform::Ref<DailyRewardTileUI>(&tile), day](bool watched) {
                     // Paid once: a later answer finds the reward collected.
                     if (!watched || !DailyRewadManager::AbleToUnLock(day)) return;
                     DailyRewadManager::UnLockDailyReward(day);
                     if (DailyRewardPanel* self = panel.Get(); self && tileRef) {
                         self->Collect(*tileRef.Get());
                     } else {
                         // Without panel or tile the reward is still paid, only with no sound and
                         // nothing to redraw.
                         DailyRewadManager::CollectDailyRewad(day);
                     }
                 });
}

// Goes the same way as a tap on today's tile, so a reward already collected is not paid again.
// Today's reward is never locked, so no video starts. The panel hides even when no tile matches
// today.
void DailyRewardPanel::OnClickCollect() {
    const int today = RewardWeek::Current().weekday;
    for (const auto& ref : _tileList)
        if (DailyRewardTileUI* tile = ref.Get(); tile && tile->DailyReward().Day() == today) {
            OnDailyRewardTileUIClicked(*tile);
            break;
        }
    Hide(true, {});
}

void DailyRewardPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    const platform::Button* button = _collectBtn.Get();
    // Reads false when there is no button.
    state["CollectInteractable"] = button && button->Interactable();
}

void DailyRewardPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<DailyRewardPanel>("DailyRewardPanel",
                                        [](DailyRewardPanel& panel, platform::FieldReader& fields) {
                                            panel.LoadFields(fields);
                                            fields.Require("_tileList", panel._tileList);
                                            fields.RequireEveryEntry("_tileList");
                                            fields.Require("_collectBtn", panel._collectBtn);
                                            // Sound and group are optional: both are tested for
                                            // null before use.
                                            fields.Read("_collectSound", panel._collectSound);
        fields.Read("_collectGroup", panel._collectGroup);
                                        });
    // Registers the handler under this name for scene events to call.
    SceneEvent::RegisterCall<DailyRewardPanel>("OnClickCollect",
                                               [](DailyRewardPanel& panel) { panel.OnClickCollect(); });
}
