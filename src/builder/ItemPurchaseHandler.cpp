/*
 * Takes a locked item through one purchase flow, which tests in order for a video offer, a
 * shortage of coins, a confirmation and an immediate purchase. The callbacks capture the held item
 * and the completion by value and use no handler state, so they can run after the handler is
 * destroyed. Each delayed callback that acts on the item asks the held item for its pointer again
 * first, since the item may have gone while a panel or a video was open.
 */
#include "builder/ItemPurchaseHandler.h"

#include "app/AudioManager.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "persistence/GlobalHandler.h"
#include "persistence/ResourceManager.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "services/AdsManager.h"

namespace {

constexpr const char* NotEnoughCoinsTitle = "NOT ENOUGH COINS";
constexpr const char* NotEnoughCoinsMessage = "NOT ENOUGH COINS TO UNLOCK SELECTED ITEM";

// A rewarded video; without an ad manager it counts as not watched.
void ShowRewardedVideo(std::function<void(bool)> answer) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        answer(false);
        return;
    }
    ads->ShowAds(AdsManager::VideoType::Rewarded, std::move(answer));
}

} // namespace

ItemPurchaseHandler::ItemPurchaseHandler()
    : _buyItemConfirmationPanel(SharedUIManager::BuyItemConfirmation()) {}

void ItemPurchaseHandler::BuyTheItemWithCoins(IItem& item, std::function<void(bool)> completed,
                                              bool showPopUp, bool allowVideoToUnLock) {
    // Holds the item by reference only, so the flow does not keep it alive; the shared overload
    // does.
    Buy(HeldItem(item), std::move(completed), showPopUp, allowVideoToUnLock);
}

void ItemPurchaseHandler::BuyTheItemWithCoins(std::shared_ptr<IItem> item,
                                              std::function<void(bool)> completed, bool showPopUp,
                                              bool allowVideoToUnLock) {
    Buy(HeldItem(std::move(item)), std::move(completed), showPopUp, allowVideoToUnLock);
}

void ItemPurchaseHandler::WatchVideoForItem(IItem& item, std::function<void(bool, int)> completed) {
    WatchVideo(HeldItem(item), std::move(completed));
}

void ItemPurchaseHandler::WatchVideoForItem(std::shared_ptr<IItem> item,
                                            std::function<void(bool, int)> completed) {
    WatchVideo(HeldItem(std::move(item)), std::move(completed));
}

void ItemPurchaseHandler::PlayBuySoundEffect() {
    // Without a main camera the clip plays at the world origin.
    const platform::Camera* camera = platform::Camera::Main();
    platform::AudioSource::PlayClipAtPoint(AudioManager::BuyClip(),
                                           camera ? camera->Transform().Position() : glm::vec3(0.f));
}

// The first matching case decides and returns, so the order of the tests sets which offer the
// player sees.
void ItemPurchaseHandler::Buy(const HeldItem& held, std::function<void(bool)> completed, bool showPopUp,
                              bool allowVideoToUnLock) {
    IItem* item = held.Get();
    if (!item) return;
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // Wraps `completed` so that an empty function is harmless, and gives the branches below one
    // copyable callback to capture.
    auto answer = [completed = std::move(completed)](bool result) {
        if (completed) completed(result);
    };

    // This comes before the coin test, so a player who could pay is still asked to watch a video.
    // `allowVideoToUnLock` has no say here; it matters only when coins are short.
    if (item->LockDetails().hasVideoUnLock && AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded)) {
        if (!popUp) return;
        popUp->ShowAsConfirmation("Locked", "Watch video and unlock this item?", [held, answer](bool yes) {
            if (yes) UnlockWithOneVideo(held, answer);
        });
        return;
    }

    if (!GlobalHandler::IsAbleToUnLockItemWithCoins(*item)) {
        if (!popUp) return;
        // The message gets an empty callback, so `completed` is not called on this path.
        if (!allowVideoToUnLock) {
            popUp->ShowAsInfo(NotEnoughCoinsTitle, NotEnoughCoinsMessage, {});
            return;
        }
        popUp->ShowAsNotEnoughCoins(NotEnoughCoinsTitle, NotEnoughCoinsMessage, [held, answer](bool yes) {
            if (yes) UnlockWithOneVideo(held, answer);
        });
        return;
    }

    // With `showPopUp` false, or without a panel, the purchase falls through to the immediate one
    // below.
    if (_buyItemConfirmationPanel && showPopUp) {
        _buyItemConfirmationPanel->SetItem(item);
        _buyItemConfirmationPanel->ShowForResult([held, answer](bool yes) {
            // The item is looked up again when the answer comes. Unlike the video offers, a
            // refusal here does report false.
            const IItem* still = held.Get();
            if (!yes || !still) {
                answer(false);
                return;
            }
            const bool bought = GlobalHandler::UnlockTheItemWithCoins(*still);
            if (bought) PlayBuySoundEffect();
            answer(bought);
        });
        return;
    }

    // Nothing is awaited here: `completed` has run by the time Buy returns.
    answer(BuyAtOnce(*item));
}

bool ItemPurchaseHandler::BuyAtOnce(const IItem& item) {
    const bool bought = GlobalHandler::UnlockTheItemWithCoins(item);
    if (!bought) return false;
    PlayBuySoundEffect();
    AdsManager* ads = AdsManager::Instance();
    // The balance is read after the price is taken. With 200 coins, a price of 60 leaves 140 and
    // may start a load, while a price of 40 leaves 160 and does not.
    if (ads && !ads->IsLoadedRewardedInterstitial() &&
        ResourceManager::Coins() <= RewardedInterstitialBalance && ads->CanShowAndLoadRewInt() &&
        !ads->UserDeclineWatchRewInt())
        ads->TryLoadRewInt();
    return true;
}

void ItemPurchaseHandler::UnlockWithOneVideo(const HeldItem& held,
                                             const std::function<void(bool)>& completed) {
    ShowRewardedVideo([held, completed](bool watched) {
        const IItem* item = held.Get();
        if (!item) return;
        // One video is enough here, however many the item's terms ask for.
        if (watched && GlobalHandler::UnlockTheItemDirectly(*item)) PlayBuySoundEffect();
        // Reports whether the video was watched, not what UnlockTheItemDirectly returned. There is
        // no test for an empty function because Buy passes its own wrapper.
        completed(watched);
    });
}

void ItemPurchaseHandler::WatchVideo(const HeldItem& held, std::function<void(bool, int)> completed) {
    if (!held.Get()) return;
    ShowRewardedVideo([held, completed = std::move(completed)](bool watched) {
        const IItem* item = held.Get();
        if (!watched || !item) return;
        // A false return is taken to mean that no more videos are needed, hence the negation.
        const bool unlocked = !GlobalHandler::WatchedVideoToUnLockItem(*item);
        if (unlocked) PlayBuySoundEffect();
        // The watched count is read after this video was counted: terms of 3 with 1 watched report
        // 2 still needed.
        if (completed)
            completed(unlocked,
                      item->LockDetails().unLockVideoCount - GlobalHandler::WatchedVideoCountForItem(*item));
    });
}
