#include "builder/BuildItems.h"

#include "persistence/ResourceManager.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

void ItemWithSpriteIcon::SetLocked(bool) {
    throw platform::Error("The method or operation is not implemented: the lock of '" + _name +
                          "' is set through its builder's view");
}

std::shared_ptr<platform::Texture> ItemWithSpriteIcon::Icon() const {
    return _icon.empty() ? DrawnIcon() : platform::Engine::Current().Graphics().GetTexture(_icon);
}

void ItemWithSpriteIcon::ReadItemFields(platform::FieldReader& fields) {
    fields.Read(NAME_FIELD, _name);
    fields.Read(ICON_FIELD, _icon);
    if (!_icon.empty() && !platform::Engine::Current().Graphics().GetTexture(_icon))
        fields.Fail(ICON_FIELD, "no texture \"" + _icon + "\"");
    fields.ReadRecord(LOCK_DETAILS_FIELD,
                      [&](platform::FieldReader& terms) { ReadLockDetails(terms, lockDetails); });
}

// Leaves out entries that give no component or one that is no IExtraPart. With two configured
// components of which one is a builder, the list has one entry, and it can be empty while HasExtra
// is true.
std::vector<IExtraPart*> ItemExtras::Extras() const {
    std::vector<IExtraPart*> parts;
    for (const auto& extra : _extras)
        if (auto* part = dynamic_cast<IExtraPart*>(extra.Get())) parts.push_back(part);
    return parts;
}

// The default wins over a configured _material and is fetched on each call rather than stored.
std::shared_ptr<platform::Material> BuildItemMaterialType::Material() const {
    return useDefaultMaterial ? ResourceManager::DefaultPartBuildMaterial() : _material;
}

std::shared_ptr<platform::Texture> BuildItemMaterialType::DrawnIcon() const {
    platform::Renderer* part = iconPart.Get();
    if (!part) return nullptr;
    return _drawnIcon.Get(part->Object().Root().Name(), Name(), [this, part](const platform::Camera& camera) {
        return PartIcon::DrawInMaterial(*part, Material(), camera);
    });
}

// Overrides the base class, where the Id is _name: here two items with the same material share an
// Id, whatever their names.
std::string BuildItemMaterialType::Id() const {
    const auto material = Material();
    return material ? material->Name() : std::string();
}

std::string BuildItemMaterialType::Name() const {
    if (!_name.empty()) return _name;
    return Id();
}

void BuildItemMaterialType::ReadFields(platform::FieldReader& fields) {
    ReadItemFields(fields);
    std::string material;
    if (fields.Read(MATERIAL_FIELD, material) && !material.empty()) {
        _material = platform::Engine::Current().Graphics().GetMaterial(material);
        if (!_material) fields.Fail(MATERIAL_FIELD, "no material \"" + material + "\"");
    }
    fields.Read(USE_DEFAULT_MATERIAL_FIELD, useDefaultMaterial);
    fields.Read("_extras", extras._extras);
    fields.RequireEveryEntry("_extras");
    // Checked last because either field alone is enough, so both must have been read first.
    if (!useDefaultMaterial && !_material)
        fields.Fail(MATERIAL_FIELD, "an item needs a material or useDefaultMaterial");
}
