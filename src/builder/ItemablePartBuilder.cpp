/*
 * Tracks three optional indexes into one list of alternatives: the item shown, the item committed
 * and the item saved. Selecting moves the first, committing copies it to the second, and saving
 * copies the second to the third; the revert methods copy in the opposite direction. Init has to
 * run first, because the list is empty until then and no selection can succeed. Subclasses supply
 * the list and react to changes through hooks.
 */
#include "builder/ItemablePartBuilder.h"

#include "builder/PartPurchase.h"
#include "persistence/GlobalHandler.h"
#include "platform/Error.h"

#include <nlohmann/json.hpp>

// If no alternative is active, all three indexes stay empty and the slot starts without unsaved
// changes.
void ItemablePartBuilder::Init() {
    if (_initialized) return;
    buildItemList = GetInitialBuildItems();
    for (std::size_t i = 0; i < buildItemList.size(); ++i)
        if (buildItemList[i]->Active()) {
            _saveSelected = _selected = _currentlyActive = static_cast<int>(i);
            break;
        }
    _initialized = true;
}

std::vector<IBuildItem*> ItemablePartBuilder::BuildItems() const {
    std::vector<IBuildItem*> items;
    items.reserve(buildItemList.size());
    // The pointers are borrowed; buildItemList keeps ownership.
    for (const auto& item : buildItemList) items.push_back(item.get());
    return items;
}

IBuildItem* ItemablePartBuilder::ItemAt(const std::optional<int>& index) const {
    // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= buildItemList.size()) return nullptr;
    return buildItemList[static_cast<std::size_t>(*index)].get();
}

IBuildItem* ItemablePartBuilder::SelectedItem() const { return ItemAt(_selected); }

bool ItemablePartBuilder::SelectItem(const std::string& itemId) {
    return SelectItem(
        itemId, [this](IBuildItem* previous, IBuildItem* current) { OnItemSelected(previous, current); });
}

bool ItemablePartBuilder::SelectItem(const std::string& itemId, const SelectionHook& onCompleted) {
    IBuildItem* shown = ItemAt(_currentlyActive);
    // The item is already shown, so this counts as success without running the hook.
    if (shown && shown->Id() == itemId) return true;
    for (std::size_t i = 0; i < buildItemList.size(); ++i) {
        IBuildItem* found = buildItemList[i].get();
        if (!found || found->Id() != itemId) continue;
        if (shown) shown->SetActive(false);
        found->SetActive(true);
        // The hook runs before the index moves, so CurrentlyActive() still gives the previous item
        // inside it.
        if (onCompleted) onCompleted(shown, found);
        _currentlyActive = static_cast<int>(i);
        return true;
    }
    return false;
}

void ItemablePartBuilder::CommitSelection() {
    if (CurrentState() != State::WaitingForCommit)
        throw platform::Error(" The Current state is not in waiting for commit");
    _selected = _currentlyActive;
    // Raised after `_selected` is updated, so listeners that read Selected() see the new item.
    _partCommitted.Raise(SelectedItem());
}

void ItemablePartBuilder::RevertItem() {
    RevertItem([this](IBuildItem* previous, IBuildItem* current) { OnItemReverted(previous, current); });
}

void ItemablePartBuilder::RevertItem(const SelectionHook& onComplete) {
    IBuildItem* shown = ItemAt(_currentlyActive);
    IBuildItem* committed = ItemAt(_selected);
    // Hiding comes before showing, so when both are the same item it ends up visible.
    if (shown) shown->SetActive(false);
    if (committed) committed->SetActive(true);
    _currentlyActive = _selected;
    // The committed item is passed first and the dropped preview second. Unlike in SelectItem, the
    // index has already moved.
    if (onComplete) onComplete(committed, shown);
}

void ItemablePartBuilder::RemoveSelection() {
    RemoveSelection([this](IBuildItem* item) { OnRemovedSelection(item); });
}

// SetActive is not called here; the hook receives the item that was shown and has to deal with its
// visibility. `_saveSelected` is kept, so removing a saved item makes the slot dirty.
void ItemablePartBuilder::RemoveSelection(const std::function<void(IBuildItem*)>& onCompleted) {
    IBuildItem* item = ItemAt(_currentlyActive);
    _selected.reset();
    _currentlyActive.reset();
    if (onCompleted) onCompleted(item);
}

void ItemablePartBuilder::Save() {
    // A preview alone does not make the slot dirty. With saved 1, committed 1 and preview 3, this
    // returns and the preview stays.
    if (!Dirty()) return;
    // With saved 0, committed 2 and preview 3, item 2 is shown again and then becomes the saved
    // one.
    if (CurrentState() == State::WaitingForCommit) RevertItem();
    _saveSelected = _selected;
}

void ItemablePartBuilder::Revert() {
    if (!Dirty()) return;
    // Nothing was equipped at the last save, so going back means emptying the slot.
    if (!_saveSelected) {
        RemoveSelection();
        return;
    }
    IBuildItem* saved = ItemAt(_saveSelected);
    if (!saved) return;
    // With saved 0 and committed 2, this shows item 0 as a preview, and the commit below then
    // equips it.
    SelectItem(saved->Id());
    // The saved item may be the one shown already (a preview of it after another was committed).
    if (CurrentState() == State::WaitingForCommit) CommitSelection();
}

IBuildItem* ItemablePartBuilder::GetItem(const std::string& id) const {
    for (const auto& item : buildItemList)
        if (item->Id() == id) return item.get();
    return nullptr;
}

IBuildItem* ItemablePartBuilder::GetItem(int index) const {
    // An index out of range throws here, whereas ItemAt returns null for it.
    if (index < 0 || static_cast<std::size_t>(index) >= buildItemList.size())
        throw platform::Error("Index " + std::to_string(index) + " is outside the " +
                              std::to_string(buildItemList.size()) + " items of '" + buildName + "'");
    return buildItemList[static_cast<std::size_t>(index)].get();
}

void ItemablePartBuilder::UnlockItem(const std::string& itemId, std::function<void(bool)> onFinished) {
    std::shared_ptr<IUnLockableBuildItem> unlockable;
    for (const auto& item : buildItemList)
        if (item->Id() == itemId) {
            unlockable = item;
            break;
        }
    // An unknown or already unlocked item ends the call without `onFinished`.
    if (!unlockable || !unlockable->Locked()) return;
    // The builder may be gone by the time a video ends: the completion checks.
    platform::Ref<platform::Component> self(this);
    // The aliasing pointer shares ownership of the item, keeping it alive during the purchase even
    // if the builder goes. The closing arguments skip the confirmation and allow a video when
    // coins are short.
    PartPurchase::Make()->BuyTheItemWithCoins(
        std::shared_ptr<IItem>(unlockable, unlockable.get()),
        [self, itemId, onFinished = std::move(onFinished)](bool unlocked) {
            // Get() gives null once the builder is gone, and the cast then gives null too.
            auto* builder = dynamic_cast<ItemablePartBuilder*>(self.Get());
            if (!unlocked || !builder) return;
            if (IBuildItem* bought = builder->GetItem(itemId)) {
                // The lock is cleared both through GlobalHandler and on the item object held in
                // this list.
                GlobalHandler::SetItemLocked(*bought, false);
                bought->SetLocked(false);
            }
            if (onFinished) onFinished(true);
        },
        false, true);
}

void ItemablePartBuilder::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["buildName"] = buildName;
    state["Initialized"] = _initialized;
    // An empty index is written as JSON null, which keeps it distinct from index 0.
    auto index = [](const std::optional<int>& value) {
        return value ? nlohmann::json(*value) : nlohmann::json();
    };
    state["Selected"] = index(_selected);
    state["CurrentlyActive"] = index(_currentlyActive);
    state["saveSelected"] = index(_saveSelected);
    state["Dirty"] = Dirty();
}
