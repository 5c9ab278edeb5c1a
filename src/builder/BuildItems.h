#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/PartIcons.h"
#include "persistence/LockDetails.h"
#include "platform/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Component;
class FieldReader;
class Material;
class Renderer;
class Texture;
} // namespace platform

// A configured item with a name (its Id too), an icon and unlock terms. Its lock is fixed by the terms:
// writing it is an error (the views builders hand out are what callers write to).
class ItemWithSpriteIcon : public virtual IItem {
public:
    static constexpr const char* NAME_FIELD = "_name";
    static constexpr const char* ICON_FIELD = "_icon";
    static constexpr const char* LOCK_DETAILS_FIELD = "lockDetails";

    std::string _name;
    std::string _icon; // a texture's name
    ::LockDetails lockDetails;

    std::string Id() const override { return _name; }
    std::string Name() const override { return _name; }
    bool Locked() const override { return lockDetails.preLocked; }
    [[noreturn]] void SetLocked(bool locked) override;
    const ::LockDetails& LockDetails() const override { return lockDetails; }
    // The icon's texture, or null.
    virtual std::shared_ptr<platform::Texture> Icon() const;

    // Reads the three fields above.
    void ReadItemFields(platform::FieldReader& fields);

protected:
    // The icon without a configured one: none here.
    virtual std::shared_ptr<platform::Texture> DrawnIcon() const { return nullptr; }
};

// The extras of an item: the configured components that are builders; HasExtra says whether any
// component at all is configured.
class ItemExtras {
public:
    std::vector<platform::Ref<platform::Component>> _extras;

    std::vector<IExtraPart*> Extras() const;
    bool HasExtra() const { return !_extras.empty(); }
};

// An alternative material for one renderer: its own, or the game's default part material.
class BuildItemMaterialType : public ItemWithSpriteIcon, public IBuildItemMaterialType {
public:
    static constexpr const char* MATERIAL_FIELD = "_material";
    static constexpr const char* USE_DEFAULT_MATERIAL_FIELD = "useDefaultMaterial";

    std::shared_ptr<platform::Material> _material;
    bool useDefaultMaterial = false;
    ItemExtras extras;

    std::shared_ptr<platform::Material> Material() const override;
    std::shared_ptr<platform::Texture> Icon() const override { return ItemWithSpriteIcon::Icon(); }
    // The material's name ("" without one).
    std::string Id() const override;
    std::string Name() const override;
    bool Active() const override { return _active; }
    void SetActive(bool active) override { _active = active; }
    std::vector<IExtraPart*> Extras() const override { return extras.Extras(); }
    bool HasExtra() const override { return extras.HasExtra(); }

    // One record of a material slot's list: {"_name": "", "_icon": "", "lockDetails": {...},
    // "_material": "CamoWoodland", "useDefaultMaterial": false, "_extras": ["@Body/Stock:MaterialBuilder"]}
    void ReadFields(platform::FieldReader& fields);

    // The part the material goes on, set by the slot's builder: without a configured icon, the icon is the
    // part drawn in the material.
    platform::Ref<platform::Renderer> iconPart;

protected:
    std::shared_ptr<platform::Texture> DrawnIcon() const override;

private:
    bool _active = false;
    PartIcon _drawnIcon;
};
