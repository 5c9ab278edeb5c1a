#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/PartBuild.h"
#include "core/IInitializable.h"
#include "platform/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A slot with a list of alternatives. One alternative is shown on the gun (CurrentlyActive, the preview)
// and one is committed (Selected, the equipped one); they differ while a preview waits for its commit.
// The slot is dirty while the committed one differs from the one at the last save:
//
//   Init -> None --SelectItem(other)--> WaitingForCommit --CommitSelection / RevertItem /
//                                                          SelectItem(committed)--> None
//
// Subclasses say what the alternatives are and what showing or hiding one does to the gun.
class ItemablePartBuilder : public PartBuild,
                            public IExtraPart,
                            public IItemablePartBuild,
                            public IInitializable<> {
public:
    enum class State { None = 0, WaitingForCommit = 1 };
    using SelectionHook = std::function<void(IBuildItem* previous, IBuildItem* current)>;

    bool Initialized() const override { return _initialized; }
    // Once: takes the alternatives; the first one shown on the gun is the committed and saved one.
    void Init() override;

    platform::Event<IBuildItem*>& OnItemUpdated() override { return _itemUpdated; }
    platform::Event<IBuildItem*>& PartCommitted() override { return _partCommitted; }
    std::vector<IBuildItem*> BuildItems() const override;
    std::optional<int> Selected() const override { return _selected; }
    std::optional<int> CurrentlyActive() const override { return _currentlyActive; }
    std::optional<int> SaveSelected() const { return _saveSelected; }
    State CurrentState() const {
        return _selected != _currentlyActive ? State::WaitingForCommit : State::None;
    }
    IBuildItem* SelectedItem() const;

    // Shows the item with that Id (true), or finds none (false) and changes nothing.
    bool SelectItem(const std::string& itemId) override;
    bool SelectItem(const std::string& itemId, const SelectionHook& onCompleted);
    // Equips the item shown; an error unless a preview waits.
    void CommitSelection() override;
    // Drops the preview: the committed item is shown again.
    void RevertItem() override;
    void RevertItem(const SelectionHook& onComplete);
    // Nothing shown, nothing committed.
    void RemoveSelection();
    void RemoveSelection(const std::function<void(IBuildItem*)>& onCompleted);

    IBuildItem* GetItem(const std::string& id) const override;
    IBuildItem* GetItem(int index) const override;
    void UnlockItem(const std::string& itemId, std::function<void(bool)> onFinished) override;
    void UpdatedItem(IBuildItem* item) { _itemUpdated.Raise(item); }

    bool Dirty() const override { return _selected != _saveSelected; }
    // Keeps the committed item as the saved one (a pending preview is dropped first).
    void Save() override;
    // Selects and commits the saved item again.
    void Revert() override;

    void WriteState(nlohmann::json& state) const override;

protected:
    virtual std::vector<std::shared_ptr<IUnLockableBuildItem>> GetInitialBuildItems() = 0;
    virtual void OnItemSelected(IBuildItem* previous, IBuildItem* current) = 0;
    virtual void OnItemReverted(IBuildItem* previous, IBuildItem* current) = 0;
    virtual void OnRemovedSelection(IBuildItem* item) = 0;

    IBuildItem* ItemAt(const std::optional<int>& index) const;

    std::vector<std::shared_ptr<IUnLockableBuildItem>> buildItemList;

private:
    std::optional<int> _selected;
    std::optional<int> _currentlyActive;
    std::optional<int> _saveSelected;
    bool _initialized = false;
    platform::Event<IBuildItem*> _itemUpdated;
    platform::Event<IBuildItem*> _partCommitted;
};
