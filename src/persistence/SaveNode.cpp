/*
 * Converts a tree of saved scene objects to JSON text and back, keeps that text in the preferences
 * store, and builds such a tree from live objects. Writing goes from SaveTheObject through ToText
 * and NodeJson, which recurses into the children; reading goes from GetSaveNode through Parse and
 * ReadNode. The readers throw on the first value of the wrong kind and Parse turns this into a
 * null result, so a tree is read whole or not at all. The member names used by the writing and the
 * reading functions must stay the same on both sides.
 */
#include "persistence/SaveNode.h"

#include "core/ExtensionsUtils.h"
#include "persistence/MaterialSavePart.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// The prefix and the key are joined without a separator: "Gun_ak47" is stored under
// "save_objectGun_ak47". Every store access here goes through this function, so a changed prefix
// would hide the builds already stored.
std::string StoreKey(std::string_view key) { return SaveNode::SAVE_OBJECT + std::string(key); }

// ---- writing ----

// The shortest decimal that reads back to the same float, as the double JSON writes it with.
double ShortestDecimal(float value) {
    if (!std::isfinite(value)) return value; // written as null, read back as 0
    char text[32];
    // For 0.1f the text is 0.1 and the double read from it is 0.1, which JSON writes as 0.1;
    // widening the float directly would give 0.10000000149011612. The shortest form of a float
    // always fits in 32 characters, so the error code is not looked at.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double decimal = 0;
    std::from_chars(text, end, decimal);
    return decimal;
}

Json ColorJson(const glm::vec4& color) {
    Json json = Json::object();
    json["r"] = ShortestDecimal(color.r);
    json["g"] = ShortestDecimal(color.g);
    json["b"] = ShortestDecimal(color.b);
    json["a"] = ShortestDecimal(color.a);
    return json;
}

Json PartJson(const MaterialSavePart& part) {
    // ordered_json keeps members in the order they are added, so the order of these assignments is
    // the order in the stored text.
    Json json = Json::object();
    json["materialName"] = part.materialName;
    // Created before the loop so that a part without tints still writes an empty array.
    json["propertyAndColors"] = Json::array();
    for (const PropertyAndColor& tint : part.propertyAndColors)
        json["propertyAndColors"].push_back(Json{{"name", tint.name}, {"color", ColorJson(tint.color)}});
    json["propertyAndTextures"] = Json::array();
    for (const PropertyAndTexture& pattern : part.propertyAndTextures)
        json["propertyAndTextures"].push_back(
            Json{{"name", pattern.name}, {"textureName", pattern.textureName}});
    return json;
}

Json NodeJson(const SaveNode& node) {
    Json json = Json::object();
    json["name"] = node.name;
    json["isEnabled"] = node.isEnabled;
    json["childs"] = Json::array();
    for (const auto& child : node.children) json["childs"].push_back(NodeJson(*child));
    json["materialSaveParts"] = Json::array();
    // A part of another kind is passed over without a message. To survive a reload, a new kind
    // needs a member of its own here and a matching read in ReadNode.
    for (const auto& part : node.saveParts)
        if (const auto* material = dynamic_cast<const MaterialSavePart*>(part.get()))
            json["materialSaveParts"].push_back(PartJson(*material));
    return json;
}

// ---- reading ----

struct BadText : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pointer is the path of the bad value inside the text, as in "/childs/0/name: expected a
// string". The root's pointer is empty and is shown as "/".
[[noreturn]] void Bad(const std::string& pointer, const std::string& problem) {
    throw BadText((pointer.empty() ? "/" : pointer) + ": " + problem);
}

const Json& RequireObject(const Json& json, const std::string& pointer) {
    if (!json.is_object()) Bad(pointer, "expected an object");
    return json;
}

// The member, or null when it is missing or null.
const Json* Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    // The result points into the parsed document and is valid only as long as that document is.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A missing or null member is accepted and gives an empty string, but a value of another type
// rejects the whole text. ReadBool and ReadFloat follow the same rule with false and 0.
std::string ReadString(const Json& object, const char* name, const std::string& pointer) {
    const Json* value = Member(object, name);
    if (!value) return {};
    if (!value->is_string()) Bad(pointer + "/" + name, "expected a string");
    return value->get<std::string>();
}

bool ReadBool(const Json& object, const char* name, const std::string& pointer) {
    const Json* value = Member(object, name);
    if (!value) return false;
    if (!value->is_boolean()) Bad(pointer + "/" + name, "expected true or false");
    return value->get<bool>();
}

float ReadFloat(const Json& object, const char* name, const std::string& pointer) {
    const Json* value = Member(object, name);
    if (!value) return 0.f;
    if (!value->is_number()) Bad(pointer + "/" + name, "expected a number");
    const double number = value->get<double>();
    // Up to half a step beyond the largest float still rounds to it (the shortest text of that float
    // is such a number); anything farther is no float.
    constexpr float largest = std::numeric_limits<float>::max();
    // The largest float is 2^128 - 2^104 and the step below it is 2^104, so half a step above it
    // is 2^128 - 2^103. That exact midpoint would round to infinity, hence the strict comparison.
    const double roundsToLargest = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (!(std::abs(number) < roundsToLargest)) Bad(pointer + "/" + name, "number out of range");
    // The shortest text of the largest float, 3.4028235e+38, lies slightly above it. Converting a
    // double outside the float range is undefined, so the limit is returned with the number's sign
    // instead.
    if (std::abs(number) > largest) return std::copysign(largest, static_cast<float>(number > 0 ? 1 : -1));
    return static_cast<float>(number);
}

// Calls `read(element, pointer)` for each element of an array member; nothing when it is missing.
template <class Read>
void ReadArray(const Json& object, const char* name, const std::string& pointer, Read&& read) {
    const Json* value = Member(object, name);
    if (!value) return;
    const std::string arrayPointer = pointer + "/" + name;
    if (!value->is_array()) Bad(arrayPointer, "expected an array");
    for (std::size_t i = 0; i < value->size(); ++i) {
        const std::string itemPointer = arrayPointer + "/" + std::to_string(i);
        // Unlike a null member, a null element is an error, because each element has to be an
        // object.
        read(RequireObject((*value)[i], itemPointer), itemPointer);
    }
}

std::unique_ptr<MaterialSavePart> ReadPart(const Json& json, const std::string& pointer) {
    auto part = std::make_unique<MaterialSavePart>();
    part->materialName = ReadString(json, "materialName", pointer);
    ReadArray(json, "propertyAndColors", pointer, [&](const Json& entry, const std::string& at) {
        // Without a "color" member the tint stays at zero in all four channels, alpha included; a
        // single missing channel also reads as 0.
        PropertyAndColor tint{ReadString(entry, "name", at), glm::vec4(0.f)};
        if (const Json* color = Member(entry, "color")) {
            RequireObject(*color, at + "/color");
            tint.color = {ReadFloat(*color, "r", at + "/color"), ReadFloat(*color, "g", at + "/color"),
                          ReadFloat(*color, "b", at + "/color"), ReadFloat(*color, "a", at + "/color")};
        }
        part->propertyAndColors.push_back(std::move(tint));
    });
    ReadArray(json, "propertyAndTextures", pointer, [&](const Json& entry, const std::string& at) {
        part->propertyAndTextures.push_back(
            {ReadString(entry, "name", at), ReadString(entry, "textureName", at)});
    });
    return part;
}

std::unique_ptr<SaveNode> ReadNode(const Json& json, const std::string& pointer, int depth) {
    // The root is depth 0, so a node at depth 256 is still read and one at 257 rejects the text.
    // The check stands before the recursion into "childs", which bounds the stack used.
    if (depth > SaveNode::MaxDepth)
        Bad(pointer, "nested deeper than " + std::to_string(SaveNode::MaxDepth) + " levels");
    auto node = std::make_unique<SaveNode>();
    node->name = ReadString(json, "name", pointer);
    node->isEnabled = ReadBool(json, "isEnabled", pointer);
    ReadArray(json, "childs", pointer, [&](const Json& child, const std::string& at) {
        node->children.push_back(ReadNode(child, at, depth + 1));
    });
    ReadArray(json, "materialSaveParts", pointer, [&](const Json& part, const std::string& at) {
        node->saveParts.push_back(ReadPart(part, at));
    });
    return node;
}

// The four-iterator form of std::equal returns false for different lengths. The bytes are taken as
// unsigned char because std::tolower is undefined for negative values other than EOF.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

const std::string& SaveNode::FullPath() const {
    // The path is kept for the node's lifetime, and the call fills in the ancestors' paths too.
    // Changing the name or the parent afterwards does not update it, so links must be set before
    // the first call.
    if (!_fullPath) _fullPath = _parent ? _parent->FullPath() + "/" + name : name;
    return *_fullPath;
}

// Writes compact text and leaves non-ASCII characters unescaped. The replace handler puts U+FFFD
// in place of invalid bytes, where the default handler would throw.
std::string SaveNode::ToText(const SaveNode& tree) {
    // Names come from content and code; bad UTF-8 in one must not cost the whole build.
    return NodeJson(tree).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::unique_ptr<SaveNode> SaveNode::Parse(std::string_view text, std::string* problem) {
    try {
        // Parsing needs no stack per level; reading the tree does, hence its depth limit.
        const Json json = Json::parse(text.begin(), text.end());
        return ReadNode(RequireObject(json, ""), "", 0);
    } catch (const Json::exception& error) {
        // Covers malformed JSON, while BadText covers valid JSON of the wrong shape. On success
        // the problem string is left untouched.
        if (problem) *problem = error.what();
    } catch (const BadText& error) {
        if (problem) *problem = error.what();
    }
    return nullptr;
}

bool SaveNode::HasSaveObject(std::string_view key) { return PrefManager::HasKey(StoreKey(key)); }

std::unique_ptr<SaveNode> SaveNode::GetSaveNode(std::string_view key) {
    const std::string storeKey = StoreKey(key);
    const std::string text = PrefManager::GetString(storeKey);
    // An empty text counts as no build and returns before parsing, which would fail on it and log
    // a warning.
    if (text.empty()) return nullptr;
    std::string problem;
    auto tree = Parse(text, &problem);
    if (!tree)
        platform::Log().Warning(
            "The saved build \"" + storeKey + "\" cannot be read (" + problem +
            "); the gun starts from its template, and the text is kept until the next finished build");
    return tree;
}

bool SaveNode::SaveTheObject(std::string_view key, const SaveNode& tree) {
    return PrefManager::SetString(StoreKey(key), ToText(tree));
}

// Touches only the store: a SaveAndRestore that still holds the tree writes it again at its next
// SaveToDisc.
bool SaveNode::RemoveTheObject(std::string_view key) {
    return platform::Engine::Current().Prefs().DeleteKey(StoreKey(key));
}

// The snapshot utility belongs to the shared helpers but lives here, with the tree it builds.
std::unique_ptr<SaveNode> ExtensionsUtils::ToSave(platform::SceneObject& object, SaveNode* parent,
                                                  std::span<const std::string> ignoreNames) {
    // A match drops the object together with everything below it, since the children are never
    // visited. For the root object the whole result is null.
    for (const std::string& ignored : ignoreNames)
        if (EqualsIgnoringCase(object.Name(), ignored)) return nullptr;
    auto node = std::make_unique<SaveNode>();
    // The parent is a plain pointer to a node owned further up the call chain; moving that node's
    // unique_ptr later does not move the node itself.
    node->SetParent(parent);
    node->name = object.Name();
    node->isEnabled = object.ActiveSelf();
    // A factory that returns null adds no part, so a node holds only what applied to its object,
    // in the factories' configured order.
    for (const auto& factory : ResourceManager::ConfiguredSavePartFactories())
        if (auto part = factory->Create(object)) node->saveParts.push_back(std::move(part));
    for (platform::SceneObject* child : object.Children())
        if (auto childNode = ToSave(*child, node.get(), ignoreNames))
            node->children.push_back(std::move(childNode));
    return node;
}
