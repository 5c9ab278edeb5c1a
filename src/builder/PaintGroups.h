#pragma once

#include "builder/PaintItems.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FieldReader;
}

// The palettes and pattern lists of the paint builders, as content (content/palettes/*.json). Each is an
// asset that a field names by file ("palettes/CamoSwatches.json") or holds inline:
//   {"type": "ColorSwatchGroup", "_colors": [{"_name": "Night", "_color": "#16160f", "_id": "",
//     "_lockDetails": {"preLocked": true, "coins": 200}}]}
//   {"type": "ColorPropertyGroup", "_colorProperties": [{"propertyName": "_CamoBlackTint",
//     "colorSwatches": "palettes/DarkSwatches.json"}]}
//   {"type": "PropertyAndTextureGroupScriptable", "_propertyAndTextureGroup": {"_propertyName":
//   "_DetailTex1",
//     "__textures": [{"_name": "Tiger", "_texture": "CamoTiger"}, {"_name": "Plain", "_texture": null}]}}
// Texture names are those of content/textures; an unknown one fails at load.

// A list of colour swatches.
class ColorSwatchGroup {
public:
    std::vector<std::shared_ptr<const ColorItem>> _colors;

    std::vector<std::shared_ptr<const IColorItem>> Colors() const;
};

// One tint property of a material and the swatches it offers.
struct PropertyAndColorGroup {
    std::string propertyName;
    std::vector<std::shared_ptr<const IColorItem>> colors;
};

// Which tint property uses which swatch group.
class ColorPropertyGroup {
public:
    struct ColorProperty {
        std::string propertyName;
        std::shared_ptr<const ColorSwatchGroup> colorSwatches;
    };
    std::vector<ColorProperty> _colorProperties;

    // One group per configured property, in order.
    std::vector<PropertyAndColorGroup> Groups() const;
};

// The texture property of a material and the patterns it offers.
struct PropertyAndTextureGroup {
    std::string propertyName;
    std::vector<std::shared_ptr<const ITextureItem>> textures;
};

class PropertyAndTextureGroupScriptable {
public:
    PropertyAndTextureGroup _propertyAndTextureGroup;

    const PropertyAndTextureGroup& propertyAndTextureGroup() const { return _propertyAndTextureGroup; }
};

// Reads the asset under `key` (absent: null). Bad content fails with a ContentError naming the file and the
// place inside it. The parsed asset is kept with the template, so later copies share it.
std::shared_ptr<const ColorSwatchGroup> ReadColorSwatchGroup(platform::FieldReader& fields,
                                                             std::string_view key);
std::shared_ptr<const ColorPropertyGroup> ReadColorPropertyGroup(platform::FieldReader& fields,
                                                                 std::string_view key);
std::shared_ptr<const PropertyAndTextureGroupScriptable>
ReadPropertyAndTextureGroup(platform::FieldReader& fields, std::string_view key);
