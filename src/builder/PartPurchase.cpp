#include "builder/PartPurchase.h"

#include "core/ClassWide.h"
#include "persistence/GlobalHandler.h"

namespace {

ClassWide<PartPurchase::Factory> factory;

// Pays the price when the balance covers it.
class CoinPurchase : public IPartPurchase {
public:
    void BuyTheItemWithCoins(const IItem& item, std::function<void(bool)> completed, bool, bool) override {
        if (!GlobalHandler::IsAbleToUnLockItemWithCoins(item)) return;
        const bool unlocked = GlobalHandler::UnlockTheItemWithCoins(item);
        if (completed) completed(unlocked);
    }
};

} // namespace

std::unique_ptr<IPartPurchase> PartPurchase::Make() {
    if (const Factory& made = factory.Get()) return made();
    return std::make_unique<CoinPurchase>();
}

void PartPurchase::SetFactory(Factory replacement) { factory.Get() = std::move(replacement); }
