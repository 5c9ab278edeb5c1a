#pragma once

#include "builder/BuildItemGoType.h"
#include "builder/ItemablePartBuilder.h"
#include "platform/Object.h"

#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// A slot whose alternatives are objects of the gun: exactly the one chosen is active. The saved build must
// have been restored before Init, which reads which one is active. Content:
//   {"type": "GoTypePartBuilder", "buildName": "Stock",
//    "_buildItemGoTypes": ["@Body/Stock/Wood", "@Body/Stock/Folding", "@Body/Stock/Skeleton"]}
class GoTypePartBuilder : public ItemablePartBuilder {
public:
    // The builder's view of one alternative: the item as configured, with the player's unlocks.
    class BuildItemGOTypeDecorator : public IBuildItemGoType, public IUnLockableBuildItem {
    public:
        explicit BuildItemGOTypeDecorator(BuildItemGoType& item) : _item(item) {}

        std::string Id() const override { return _item->Id(); }
        std::string Name() const override { return _item->Name(); }
        const ::LockDetails& LockDetails() const override { return _item->LockDetails(); }
        // Locked while the item is pre-locked and no unlock is stored.
        bool Locked() const override;
        // Stores a lock only when it matches the item's own terms (clearing a pre-locked item's lock is
        // done through GlobalHandler).
        void SetLocked(bool locked) override;
        std::vector<IExtraPart*> Extras() const override { return _item->Extras(); }
        bool HasExtra() const override { return _item->HasExtra(); }
        bool Active() const override { return _item->Active(); }
        void SetActive(bool active) override { _item->SetActive(active); }
        platform::SceneObject* PartGO() const override { return _item->PartGO(); }
        std::shared_ptr<platform::Texture> Icon() const override { return _item->Icon(); }
        BuildItemGoType& Item() const { return *_item; }

    private:
        platform::Ref<BuildItemGoType> _item;
    };

    std::vector<platform::Ref<BuildItemGoType>> _buildItemGoTypes;

    void Init() override;
    std::vector<IBuildItem*> GetBuildItemWithoutProgress() const override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    std::vector<std::shared_ptr<IUnLockableBuildItem>> GetInitialBuildItems() override;
    void OnItemSelected(IBuildItem* previous, IBuildItem* current) override;
    void OnItemReverted(IBuildItem* previous, IBuildItem* current) override;
    void OnRemovedSelection(IBuildItem* item) override;
};
