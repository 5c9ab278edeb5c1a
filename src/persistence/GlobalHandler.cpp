/*
 * Decides whether items are locked and unlocks them for coins, for watched videos or directly.
 * Locks and video counts are kept through PrefManager under keys built from item Ids, and the
 * balance through ResourceManager, so nothing is held here between calls. The item unlocks all
 * pass through SetItemLocked, while pairs of items have marks of their own.
 */
#include "persistence/GlobalHandler.h"

#include "core/Utils.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"

namespace {

std::string VideosKey(const IItem& item) { return item.Id() + "_Videos"; }
// The order matters: "gun" and "red" give "gunCred", so callers must always pass the pair the same
// way round.
std::string PairId(const IItem& first, const IItem& second) { return first.Id() + "C" + second.Id(); }

void RequirePreLocked(const IItem& item, const char* operation) {
    if (!item.LockDetails().preLocked)
        throw platform::Error(std::string(operation) + ": the item \"" + item.Id() + "\" is not locked by its terms");
}

} // namespace

// An item whose own flag is off is unlocked without asking the store.
bool GlobalHandler::IsItemLocked(const IItem& item) { return item.Locked() && PrefManager::IsLocked(item.Id()); }

bool GlobalHandler::SetItemLocked(const IItem& item, bool locked) {
    if (IsItemLocked(item) == locked) return true;
    return PrefManager::SetLocked(item.Id(), locked);
}

bool GlobalHandler::IsAbleToUnLockItemWithCoins(const IItem& item) {
    const LockDetails& terms = item.LockDetails();
    // Tested before the price, so a video item priced 0 returns false and does not throw.
    if (terms.hasVideoUnLock) return false;
    if (terms.coins == 0)
        throw platform::Error("IsAbleToUnLockItemWithCoins: the item \"" + item.Id() + "\" has neither a price nor a video unlock");
    return ResourceManager::Coins() >= terms.coins;
}

bool GlobalHandler::UnlockTheItemWithCoins(const IItem& item) {
    RequirePreLocked(item, "UnlockTheItemWithCoins");
    const int price = item.LockDetails().coins;
    const int balance = ResourceManager::Coins();
    // A balance equal to the price is enough and leaves 0.
    if (balance < price) return false;
    if (!SetItemLocked(item, false)) return false;
    if (!ResourceManager::SetCoins(balance - price))
        platform::Log().Error("The price of \"" + item.Id() + "\" could not be taken; the item stays unlocked");
    return true;
}

bool GlobalHandler::UnlockTheItemDirectly(const IItem& item) {
    RequirePreLocked(item, "UnlockTheItemDirectly");
    platform::Log().Info(item.Id());
    return SetItemLocked(item, false);
}

bool GlobalHandler::WatchedVideoToUnLockItem(const IItem& item) {
    const LockDetails& terms = item.LockDetails();
    if (!terms.preLocked || !terms.hasVideoUnLock)
        throw platform::Error("WatchedVideoToUnLockItem: the item \"" + item.Id() + "\" is not unlocked by videos");
    const int watched = WatchedVideoCountForItem(item) + 1;
    PrefManager::SetInt(VideosKey(item), watched);
    // With three videos needed, the third call counts 2 + 1 and unlocks. Since larger counts pass
    // too, another video tries again after an unlock that could not be stored.
    if (watched >= terms.unLockVideoCount) SetItemLocked(item, false);
    return IsItemLocked(item);
}

int GlobalHandler::WatchedVideoCountForItem(const IItem& item) { return PrefManager::GetInt(VideosKey(item), 0); }

bool GlobalHandler::IsCombineItemLocked(const IItem& firstItem, const IItem& secondItem) {
    // Only the pair's mark counts; neither item's own flag is consulted.
    return PrefManager::IsLocked(PairId(firstItem, secondItem));
}

bool GlobalHandler::SetCombineItemLocked(const IItem& firstItem, const IItem& secondItem, bool locked) {
    return PrefManager::SetLocked(PairId(firstItem, secondItem), locked);
}

std::string GlobalHandler::GetUniqueID(const platform::SceneObject& object) { return Utils::GetUniqueID(object); }
