#pragma once

#include "persistence/IItem.h"
#include "persistence/ItemDecorators.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

// The rules for locking and unlocking items with coins, by rewarded videos or directly, and the per-gun
// locks of colours and textures. An item is locked when its own flag says so and the data store holds no
// unlock mark for its Id.
//
// The operations that change something return true when every write reached the disk.
class GlobalHandler {
public:
    static bool IsItemLocked(const IItem& item);
    // Writes the mark only when the item's lock state differs from `locked`.
    static bool SetItemLocked(const IItem& item, bool locked);

    // False for a video-unlock item; otherwise whether the balance covers the price. An item with price 0
    // and no video unlock is an error.
    static bool IsAbleToUnLockItemWithCoins(const IItem& item);
    // An item that is not pre-locked is an error. False when the balance does not cover the price;
    // otherwise unlocks the item, takes its price and returns true. The unlock is stored before the
    // coins are taken, so that a cut between the two can only leave the player the item for free,
    // never without both: a failed unlock takes no coins and returns false; when only taking the
    // coins fails, the item stays unlocked, the log says so and this returns true.
    static bool UnlockTheItemWithCoins(const IItem& item);
    // An item that is not pre-locked is an error; logs the item's Id and unlocks it.
    static bool UnlockTheItemDirectly(const IItem& item);
    // Counts one watched video towards the item (an error unless it is pre-locked with a video unlock) and
    // unlocks it once the count reaches the number needed. Returns whether it is still locked.
    static bool WatchedVideoToUnLockItem(const IItem& item);
    static int WatchedVideoCountForItem(const IItem& item);

    // The mark of a pair (a gun and one of its colours or textures): "locked_" + first Id + "C" + second Id.
    static bool IsCombineItemLocked(const IItem& firstItem, const IItem& secondItem);
    static bool SetCombineItemLocked(const IItem& firstItem, const IItem& secondItem, bool locked);

    static std::string GetUniqueID(const platform::SceneObject& object);

    // The per-gun views (ItemDecorators.h) and lists of them, one view per item in the same order, all
    // bound to `gun`; none when either argument is none.
    using TextureItemDecorator = ::TextureItemDecorator;
    using ColorItemDecorator = ::ColorItemDecorator;
    static std::optional<std::vector<std::shared_ptr<ITextureItem>>>
    GetTextureItemWithProgressForGun(const std::vector<std::shared_ptr<const ITextureItem>>* textureItems,
                                     const std::shared_ptr<const IItem>& gun);
    static std::optional<std::vector<std::shared_ptr<IColorItem>>>
    GetColorItemWithProgressForGun(const std::vector<std::shared_ptr<const IColorItem>>* colorItems,
                                   const std::shared_ptr<const IItem>& gun);
};
