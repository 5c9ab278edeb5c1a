/*
 * Chooses the flow that buys a locked item: the one from a factory set earlier, or else the game's
 * own handler.
 */
#include "builder/PartPurchase.h"

#include "builder/ItemPurchaseHandler.h"
#include "core/ClassWide.h"

namespace {

ClassWide<PartPurchase::Factory> factory;

// The game's own flow: a video offer, coins, or the not-enough-coins pop-up.
class GamePurchase : public IPartPurchase {
public:
    void BuyTheItemWithCoins(std::shared_ptr<IItem> item, std::function<void(bool)> completed, bool showPopUp,
                             bool allowVideoToUnLock) override {
        // The handler is a temporary that ends with this statement, so item and callback are moved
        // into the call.
        ItemPurchaseHandler().BuyTheItemWithCoins(std::move(item), std::move(completed), showPopUp,
                                                  allowVideoToUnLock);
    }
};

} // namespace

std::unique_ptr<IPartPurchase> PartPurchase::Make() {
    // An empty function tests false, which is how clearing the factory brings back the default.
    if (const Factory& made = factory.Get()) return made();
    return std::make_unique<GamePurchase>();
}

void PartPurchase::SetFactory(Factory replacement) { factory.Get() = std::move(replacement); }
