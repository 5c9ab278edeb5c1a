#pragma once

#include "core/InterfaceRef.h"
#include "persistence/IItem.h"

#include <functional>
#include <memory>

class IBuyItemConfirmationPanel;

// The one way a locked item is unlocked by the player: an item that offers a video unlock is offered for a
// rewarded video; otherwise it is bought with coins, with an optional confirmation; when the coins are
// short the player may be offered a video instead. Made per purchase; the flow goes on after the handler
// is gone, and declined offers and unwatched videos end it without calling `completed`.
//
// The item must outlive the flow: an item that is part of a scene object is followed through that
// object's life (a flow whose item is gone ends silently); any other item is kept by passing it shared.
class ItemPurchaseHandler {
public:
    // Rewarded interstitials are loaded for a player whose balance falls to this or below.
    static constexpr int RewardedInterstitialBalance = 150;

    // Takes the shared UI's purchase confirmation (none without one).
    ItemPurchaseHandler();

    const std::shared_ptr<IBuyItemConfirmationPanel>& BuyItemConfirmationPanel() const {
        return _buyItemConfirmationPanel;
    }

    // `completed` receives true when the item was unlocked.
    void BuyTheItemWithCoins(IItem& item, std::function<void(bool)> completed, bool showPopUp,
                             bool allowVideoToUnLock);
    void BuyTheItemWithCoins(std::shared_ptr<IItem> item, std::function<void(bool)> completed, bool showPopUp,
                             bool allowVideoToUnLock);

    // Shows a rewarded video and counts it towards the item; `completed` receives whether the item is now
    // unlocked and how many videos are still needed. Nothing is called when the video was not watched.
    void WatchVideoForItem(IItem& item, std::function<void(bool, int)> completed);
    void WatchVideoForItem(std::shared_ptr<IItem> item, std::function<void(bool, int)> completed);

    // The shared purchase sound, once, where the main camera is.
    static void PlayBuySoundEffect();

private:
    // The item as the flow holds it while an answer may still come.
    class HeldItem {
    public:
        explicit HeldItem(IItem& item) : _ref(&item) {}
        explicit HeldItem(std::shared_ptr<IItem> item) : _owned(std::move(item)), _ref(_owned.get()) {}
        IItem* Get() const { return _owned ? _owned.get() : _ref.Get(); }

    private:
        std::shared_ptr<IItem> _owned;
        InterfaceRef<IItem> _ref;
    };

    void Buy(const HeldItem& item, std::function<void(bool)> completed, bool showPopUp,
             bool allowVideoToUnLock);
    void WatchVideo(const HeldItem& item, std::function<void(bool, int)> completed);
    // A rewarded video that unlocks the item at once when watched; `completed` hears both outcomes.
    static void UnlockWithOneVideo(const HeldItem& item, const std::function<void(bool)>& completed);
    // Takes the price now, then offers a rewarded interstitial to a player who is running low.
    static bool BuyAtOnce(const IItem& item);

    std::shared_ptr<IBuyItemConfirmationPanel> _buyItemConfirmationPanel;
};
