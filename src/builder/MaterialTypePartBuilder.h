#pragma once

#include "builder/BuildItems.h"
#include "builder/ItemablePartBuilder.h"
#include "persistence/MaterialSavePart.h"
#include "platform/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
class Renderer;
} // namespace platform

// A slot whose alternatives are materials of one renderer. Each alternative keeps the paint it last had in
// this visit, so switching away and back shows it as the player left it. The paint builders among an
// item's extras get this renderer and the item's material at Init. Content:
//   {"type": "MaterialTypePartBuilder", "buildName": "Stock finish", "meshRenderer": "@Body/Stock",
//    "_buildItemMaterialTypes": [{"_name": "Walnut", "_material": "Walnut"},
//      {"_name": "Camouflage", "_material": "CamoWoodland", "_extras": ["@Body/Stock:MaterialBuilder"]}]}
class MaterialTypePartBuilder : public ItemablePartBuilder {
public:
    // The builder's view of one alternative, with its own shown flag and the player's unlocks.
    class BuildItemMaterialTypeDecorator : public IBuildItemMaterialType, public IUnLockableBuildItem {
    public:
        BuildItemMaterialTypeDecorator(const BuildItemMaterialType& item, bool active)
            : _item(item),
              _active(active) {}

        std::string Id() const override { return _item.Id(); }
        std::string Name() const override { return _item.Name(); }
        const ::LockDetails& LockDetails() const override { return _item.LockDetails(); }
        bool Locked() const override;
        // Stores a lock only when it matches the item's own terms.
        void SetLocked(bool locked) override;
        std::vector<IExtraPart*> Extras() const override { return _item.Extras(); }
        bool HasExtra() const override { return _item.HasExtra(); }
        bool Active() const override { return _active; }
        void SetActive(bool active) override { _active = active; }
        std::shared_ptr<platform::Material> Material() const override { return _item.Material(); }
        std::shared_ptr<platform::Texture> Icon() const override { return _item.Icon(); }

    private:
        const BuildItemMaterialType& _item;
        bool _active;
    };

    platform::Ref<platform::Renderer> meshRenderer;
    std::vector<BuildItemMaterialType> _buildItemMaterialTypes;

    const std::vector<BuildItemMaterialType>& MaterialTypes() const { return _buildItemMaterialTypes; }

    void Init() override;
    std::vector<IBuildItem*> GetBuildItemWithoutProgress() const override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    std::vector<std::shared_ptr<IUnLockableBuildItem>> GetInitialBuildItems() override;
    void OnItemSelected(IBuildItem* previous, IBuildItem* current) override;
    void OnItemReverted(IBuildItem* previous, IBuildItem* current) override;
    void OnRemovedSelection(IBuildItem* item) override;

private:
    void Apply(IBuildItem* item);

    std::map<std::string, std::unique_ptr<MaterialSavePart>> _lastStateMaterialData;
};

// A material's name as the saved build and the items compare it: without "(Instance)" and spaces.
std::string NormalizedMaterialName(std::string name);
