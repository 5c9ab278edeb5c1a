#include "builder/MaterialTypePartBuilder.h"

#include "builder/MaterialBuilder.h"
#include "persistence/GlobalHandler.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Material.h"
#include "platform/Renderer.h"

// Each search resumes where the last erase happened, so a match that moves up into the gap is
// caught too. "Camo Woodland (Instance)" loses the marker first and then both spaces, giving
// "CamoWoodland".
std::string NormalizedMaterialName(std::string name) {
    for (const std::string_view what : {std::string_view("(Instance)"), std::string_view(" ")})
        for (std::size_t at = name.find(what); at != std::string::npos; at = name.find(what, at))
            name.erase(at, what.size());
    return name;
}

bool MaterialTypePartBuilder::BuildItemMaterialTypeDecorator::Locked() const {
    return GlobalHandler::IsItemLocked(_item);
}

void MaterialTypePartBuilder::BuildItemMaterialTypeDecorator::SetLocked(bool locked) {
    if (locked == _item.Locked()) GlobalHandler::SetItemLocked(_item, locked);
}

void MaterialTypePartBuilder::Init() {
    if (Initialized()) return;
    _lastStateMaterialData.clear();
    platform::Renderer* renderer = meshRenderer.Get();
    // The renderer's own copy, so that painting it leaves the other parts alone.
    if (renderer) (void)renderer->Material();
    ItemablePartBuilder::Init();
    for (BuildItemMaterialType& item : _buildItemMaterialTypes) {
        item.iconPart.Reset(renderer);
        if (!item.HasExtra()) continue;
        for (IExtraPart* extra : item.Extras())
            if (auto* paint = dynamic_cast<MaterialBuilder*>(extra)) {
                paint->sampleMaterial = item.Material();
                paint->meshRenderer = renderer;
            }
    }
}

std::vector<std::shared_ptr<IUnLockableBuildItem>> MaterialTypePartBuilder::GetInitialBuildItems() {
    platform::Renderer* renderer = meshRenderer.Get();
    const std::shared_ptr<platform::Material> current = renderer ? renderer->Material() : nullptr;
    const std::string currentName = current ? NormalizedMaterialName(current->Name()) : std::string();
    std::vector<std::shared_ptr<IUnLockableBuildItem>> items;
    for (const BuildItemMaterialType& item : _buildItemMaterialTypes) {
        const auto material = item.Material();
        // Compared by normalized name, as the renderer holds its own copy and not the configured
        // material itself. Alternatives whose names normalize alike all come out active; without a
        // renderer or a current material none does.
        const bool active = current && material && NormalizedMaterialName(material->Name()) == currentName;
        // The decorator keeps a reference to this element, so _buildItemMaterialTypes must not be
        // resized while decorators are alive.
        items.push_back(std::make_shared<BuildItemMaterialTypeDecorator>(item, active));
    }
    return items;
}

std::vector<IBuildItem*> MaterialTypePartBuilder::GetBuildItemWithoutProgress() const {
    std::vector<IBuildItem*> items;
    // The pointers lead into _buildItemMaterialTypes itself and dangle once that vector is
    // resized.
    for (const BuildItemMaterialType& item : _buildItemMaterialTypes)
        items.push_back(const_cast<BuildItemMaterialType*>(&item));
    return items;
}

void MaterialTypePartBuilder::Apply(IBuildItem* item) {
    platform::Renderer* renderer = meshRenderer.Get();
    auto* materialItem = dynamic_cast<IBuildItemMaterialType*>(item);
    if (!renderer || !materialItem) return;
    // An item without a material leaves the renderer's current one in place, but its captured
    // paint is still restored.
    if (auto material = materialItem->Material()) renderer->SetSharedMaterial(std::move(material));
    const auto captured = _lastStateMaterialData.find(item->Id());
    if (captured != _lastStateMaterialData.end()) captured->second->Restore(renderer->Object());
}

void MaterialTypePartBuilder::OnItemSelected(IBuildItem* previous, IBuildItem* current) {
    platform::Renderer* renderer = meshRenderer.Get();
    // Has to happen before Apply, which replaces the material that still shows the outgoing item's
    // paint. If no capture can be made, an earlier one for that id stays.
    if (previous && renderer)
        if (auto capture = MaterialSavePart::Create(renderer->Object()))
            _lastStateMaterialData[previous->Id()] = std::move(capture);
    Apply(current);
}

void MaterialTypePartBuilder::OnItemReverted(IBuildItem* previous, IBuildItem* current) {
    if (previous == current) return;
    // Puts `previous` back with its last captured paint. Unlike OnItemSelected this captures
    // nothing, so paint put on `current` is not recorded here.
    Apply(previous);
}

void MaterialTypePartBuilder::OnRemovedSelection(IBuildItem*) {
    // Only the renderer is cleared; the captured paint stays for a later selection of the same
    // item.
    if (platform::Renderer* renderer = meshRenderer.Get()) renderer->SetSharedMaterial(nullptr);
}

void MaterialTypePartBuilder::Register(platform::ComponentRegistry& registry) {
    registry.Register<MaterialTypePartBuilder>(
        "MaterialTypePartBuilder", [](MaterialTypePartBuilder& builder, platform::FieldReader& fields) {
            builder.LoadPartBuildFields(fields);
            fields.Require("meshRenderer", builder.meshRenderer);
            fields.ReadRecords(
                "_buildItemMaterialTypes", builder._buildItemMaterialTypes,
                [](platform::FieldReader& entry, BuildItemMaterialType& item) { item.ReadFields(entry); });
        });
}
