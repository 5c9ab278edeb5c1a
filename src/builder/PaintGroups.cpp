/*
 * Turns palette and pattern records from content into shared, read-only assets for painting. A
 * public reader asks Remembered for the asset and supplies LoadAsset as the way to make it.
 * LoadAsset chooses between a named file and an inline record, and ParseAsset checks the record's
 * type before handing its fields to the matching parser. A colour property group loads its swatch
 * groups along the same path, nested inside its own parse.
 */
#include "builder/PaintGroups.h"

#include "persistence/LockDetails.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/SceneManager.h"
#include "platform/TemplateBuild.h"

#include <nlohmann/json.hpp>

namespace {

using platform::FieldReader;

// Reads one asset record (a file's whole text or an inline object) with its own field reader, so that its
// fields are checked like a component's.
template <class Parse>
auto ParseAsset(const nlohmann::json& record, const std::string& file, const std::string& pointer,
                std::string_view expectedType, Parse&& parse) {
    if (!record.is_object()) throw platform::ContentError(file, pointer, "expected an asset object");
    platform::Engine& engine = platform::Engine::Current();
    platform::TemplateBuild build(engine, engine.Scenes().ActiveScene());
    FieldReader fields(record, file, pointer, build);
    std::string type;
    // Read through the field reader like the other fields, so that it counts as read when
    // CheckAllRead runs.
    fields.Require("type", type);
    if (type != expectedType)
        fields.Fail("type", "expected an asset of type \"" + std::string(expectedType) + "\"");
    auto asset = parse(fields);
    // Must follow the parser: a field counts as read only once something has asked for it.
    fields.CheckAllRead();
    return asset;
}

// The asset a field names: a content file or an inline record.
template <class Parse>
auto LoadAsset(FieldReader& fields, std::string_view key, std::string_view expectedType, Parse&& parse)
    -> decltype(parse(fields)) {
    const nlohmann::json* value = fields.Raw(key);
    // An absent key and an explicit null both give null. Whether that is an error is left to the
    // caller; ParseColorProperties, for one, rejects it.
    if (!value || value->is_null()) return nullptr;
    if (value->is_string()) {
        const std::string file = value->get<std::string>();
        platform::ContentLibrary& content = platform::Engine::Current().Content();
        if (!content.Exists(file)) fields.Fail(key, "no asset file \"" + file + "\"");
        // A file is its own root, so places inside it are reported from an empty pointer.
        return ParseAsset(*content.Load(file), file, "", expectedType, parse);
    }
    // An inline record has no file of its own, so errors name the outer file and the place of this
    // key in it.
    return ParseAsset(*value, fields.File(), fields.PointerOf(key), expectedType, parse);
}

void ReadTerms(FieldReader& fields, LockDetails& details) {
    fields.ReadRecord("_lockDetails", [&](FieldReader& terms) { ReadLockDetails(terms, details); });
}

std::shared_ptr<const ColorSwatchGroup> ParseSwatches(FieldReader& fields) {
    auto group = std::make_shared<ColorSwatchGroup>();
    // Filled as plain values first, because the group holds pointers to const items, which could
    // not be filled in afterwards.
    std::vector<ColorItem> colors;
    fields.ReadRecords("_colors", colors, [](FieldReader& entry, ColorItem& item) {
        entry.Read("_id", item._id);
        entry.Read("_name", item._name);
        entry.Require("_color", item._color);
        ReadTerms(entry, item._lockDetails);
    });
    for (ColorItem& color : colors)
        group->_colors.push_back(std::make_shared<const ColorItem>(std::move(color)));
    return group;
}

std::shared_ptr<const ColorPropertyGroup> ParseColorProperties(FieldReader& fields) {
    auto group = std::make_shared<ColorPropertyGroup>();
    fields.ReadRecords("_colorProperties", group->_colorProperties,
                       [](FieldReader& entry, ColorPropertyGroup::ColorProperty& property) {
                           entry.Require("propertyName", property.propertyName);
                           property.colorSwatches =
                               LoadAsset(entry, "colorSwatches", "ColorSwatchGroup", ParseSwatches);
                           // LoadAsset gives null for a missing swatch group, so the check is made
                           // here; a group that loads has swatches for each of its properties.
                           if (!property.colorSwatches) entry.Fail("colorSwatches", "missing required field");
                       });
    return group;
}

std::shared_ptr<const PropertyAndTextureGroupScriptable> ParsePatterns(FieldReader& fields) {
    auto asset = std::make_shared<PropertyAndTextureGroupScriptable>();
    fields.RequireRecord("_propertyAndTextureGroup", [&](FieldReader& group) {
        group.Require("_propertyName", asset->_propertyAndTextureGroup.propertyName);
        // Pairs the item with the texture name from content, which the item has no field for and
        // the error message below needs.
        struct Entry {
            TextureItem item;
            std::string texture;
        };
        std::vector<Entry> entries;
        group.ReadRecords("__textures", entries, [](FieldReader& entry, Entry& pattern) {
            entry.Read("_id", pattern.item._id);
            entry.Read("_name", pattern.item._name);
            // An absent or null texture leaves the item without one, as for a plain finish; any
            // other value that is not a string fails.
            if (const nlohmann::json* texture = entry.Raw("_texture"); texture && !texture->is_null()) {
                if (!texture->is_string()) entry.Fail("_texture", "expected a texture name or null");
                pattern.texture = texture->get<std::string>();
                // Resolved while loading, so that an unknown name is reported with its place in
                // the content and not when the pattern is first used.
                pattern.item._texture = platform::Engine::Current().Graphics().GetTexture(pattern.texture);
                if (!pattern.item._texture) entry.Fail("_texture", "no texture \"" + pattern.texture + "\"");
            }
            ReadTerms(entry, pattern.item._lockDetails);
        });
        // Only the items move on into the asset, in content order; the texture names are dropped
        // with the entries.
        for (Entry& entry : entries)
            asset->_propertyAndTextureGroup.textures.push_back(
                std::make_shared<const TextureItem>(std::move(entry.item)));
    });
    return asset;
}

} // namespace

std::vector<std::shared_ptr<const IColorItem>> ColorSwatchGroup::Colors() const {
    // The range constructor converts each pointer to its interface type. The vector is new on each
    // call, while the items stay shared with the group.
    return {_colors.begin(), _colors.end()};
}

std::vector<PropertyAndColorGroup> ColorPropertyGroup::Groups() const {
    std::vector<PropertyAndColorGroup> groups;
    // The loader rejects a property without swatches, but _colorProperties is public and may be
    // filled by code. Such a property still gets its group, with an empty colour list, so groups
    // and properties keep matching by index.
    for (const ColorProperty& property : _colorProperties)
        groups.push_back({property.propertyName, property.colorSwatches
                                                     ? property.colorSwatches->Colors()
                                                     : std::vector<std::shared_ptr<const IColorItem>>{}});
    return groups;
}

std::shared_ptr<const ColorSwatchGroup> ReadColorSwatchGroup(FieldReader& fields, std::string_view key) {
    // The lambda refers to this call's `key`, so it must not be kept beyond the call. The same
    // holds for the two readers below.
    return fields.Remembered<std::shared_ptr<const ColorSwatchGroup>>(
        key, [&] { return LoadAsset(fields, key, "ColorSwatchGroup", ParseSwatches); });
}

std::shared_ptr<const ColorPropertyGroup> ReadColorPropertyGroup(FieldReader& fields, std::string_view key) {
    return fields.Remembered<std::shared_ptr<const ColorPropertyGroup>>(
        key, [&] { return LoadAsset(fields, key, "ColorPropertyGroup", ParseColorProperties); });
}

std::shared_ptr<const PropertyAndTextureGroupScriptable> ReadPropertyAndTextureGroup(FieldReader& fields,
                                                                                     std::string_view key) {
    return fields.Remembered<std::shared_ptr<const PropertyAndTextureGroupScriptable>>(
        key, [&] { return LoadAsset(fields, key, "PropertyAndTextureGroupScriptable", ParsePatterns); });
}
