#pragma once

#include "persistence/IItem.h"

#include <functional>
#include <memory>

// How a part builder buys one of its locked items: `completed(true)` once the item is unlocked; a declined
// or failed purchase may never call it. The game's purchase flow (ItemPurchaseHandler) stands behind it;
// tests may put their own.
class IPartPurchase {
public:
    virtual ~IPartPurchase() = default;
    virtual void BuyTheItemWithCoins(std::shared_ptr<IItem> item, std::function<void(bool)> completed,
                                     bool showPopUp, bool allowVideoToUnLock) = 0;
};

namespace PartPurchase {
using Factory = std::function<std::unique_ptr<IPartPurchase>()>;
// A new purchase, made per purchase as the flow keeps no state between them.
std::unique_ptr<IPartPurchase> Make();
// Replaces the flow for the running engine (empty: back to the game's own).
void SetFactory(Factory factory);
} // namespace PartPurchase
