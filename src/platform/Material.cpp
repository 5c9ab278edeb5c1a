/*
 * Holds a material's properties in three maps keyed by name, one each for colours, numbers and
 * textures. The constructor fills in what the shader needs, and the setters replace or add entries
 * and then renew the serial, so that caches notice the change. FromJson builds on those defaults:
 * it checks the fields, creates the material and lays the content's values over it, throwing at
 * the first problem so that no half-read material is returned.
 */
#include "platform/Material.h"

#include "platform/Error.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {
// GetTexture returns a reference, so a missing property needs an empty pointer that outlives the
// call.
const std::shared_ptr<Texture> noTexture;

// "#rrggbb", "#rrggbbaa" or [r, g, b, a] / [r, g, b] in 0..1; false when it is none of these.
bool ReadColor(const nlohmann::json& value, glm::vec4& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Length and digits are checked first, so std::stoi below sees only pairs of hex digits
        // and cannot throw.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return false;
        // Alpha starts at 1, so the short form without alpha is opaque.
        out = glm::vec4(1.f);
        // For "#3b3f45" the pairs start at 1, 3 and 5: "3b" is 59, giving about 0.231 for red. The
        // loop stops at 7, the text's length; with nine characters the pair at 7 becomes alpha.
        for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i)
            out[static_cast<int>(i)] = static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f;
        return true;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    out = glm::vec4(1.f);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // On this failure `out` may already be partly overwritten, so callers must not use it
        // after false.
        if (!value[i].is_number()) return false;
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
}
} // namespace

// Both shaders get "_Color"; the standard one then returns early, before the camouflage properties
// are added.
Material::Material(std::string name, MaterialShader shader) : _name(std::move(name)), _shader(shader), _serial(NextSerial()) {
    _colors.emplace(ColorProperty, glm::vec4(1.f));
    if (shader == MaterialShader::Standard) {
        _textures.emplace(MainTextureProperty, nullptr);
        return;
    }
    // Without tints set a camouflage shows its pattern's own channels.
    const glm::vec4 defaults[4] = {{0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.7f, 0.2f, 1}, {0.2f, 0.3f, 0.8f, 1}};
    for (int i = 0; i < 4; ++i) _colors.emplace(CamoTints[i], defaults[i]);
    // A null entry still counts as a property: HasTexture is true while GetTexture gives null.
    _textures.emplace(PatternProperty, nullptr);
    _floats.emplace("_DetailScale", 2.f);
}

std::shared_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = std::move(name);
    // The copy also took over the original's serial. A fresh one keeps a cache that compares
    // serials from mistaking one material for the other once they are painted differently.
    copy->Touch();
    return copy;
}

void Material::Touch() { _serial = NextSerial(); }

void Material::SetFinish(platform::Finish finish) {
    _finish = finish;
    Touch();
}

bool Material::HasProperty(std::string_view property) const {
    return HasColor(property) || HasFloat(property) || HasTexture(property);
}
// The maps use std::less<>, so a string_view is looked up without building a std::string.
bool Material::HasColor(std::string_view property) const { return _colors.contains(property); }
bool Material::HasFloat(std::string_view property) const { return _floats.contains(property); }
bool Material::HasTexture(std::string_view property) const { return _textures.contains(property); }

glm::vec4 Material::GetColor(std::string_view property) const {
    const auto found = _colors.find(property);
    return found == _colors.end() ? glm::vec4(0.f) : found->second;
}

void Material::SetColor(std::string_view property, const glm::vec4& color) {
    // Looks up first so that a key string is built only for a new property. The serial is renewed
    // even when the value stays the same.
    if (auto found = _colors.find(property); found != _colors.end())
        found->second = color;
    else
        _colors.emplace(std::string(property), color);
    Touch();
}

float Material::GetFloat(std::string_view property, float otherwise) const {
    const auto found = _floats.find(property);
    return found == _floats.end() ? otherwise : found->second;
}

void Material::SetFloat(std::string_view property, float value) {
    if (auto found = _floats.find(property); found != _floats.end())
        found->second = value;
    else
        _floats.emplace(std::string(property), value);
    Touch();
}

// The reference leads into the map, so a later SetTexture on the same property changes what it
// shows. Copy the shared_ptr to hold on to the texture.
const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
    const auto found = _textures.find(property);
    return found == _textures.end() ? noTexture : found->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (auto found = _textures.find(property); found != _textures.end())
        found->second = std::move(texture);
    else
        _textures.emplace(std::string(property), std::move(texture));
    Touch();
}

// Names come out in the map's sorted order, not in the order they were added.
std::vector<std::string> Material::ColorPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, color] : _colors) names.push_back(name);
    return names;
}

std::vector<std::string> Material::TexturePropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : _textures) names.push_back(name);
    return names;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& definition, const std::string& file,
                                             const std::string& pointer, const TextureFinder& findTexture) {
    // Always throws, and the code after each check relies on that. The key is appended to
    // `pointer` as a path: with an empty pointer, "colors/_Color" becomes "/colors/_Color", while
    // an empty key names the material itself.
    auto fail = [&](const std::string& key, const std::string& problem) {
        throw ContentError(file, pointer + (key.empty() ? "" : "/" + key), problem);
    };
    if (!definition.is_object()) fail("", "expected a material: an object with \"name\"");
    // Unknown fields are errors, so a misspelling such as "color" for "colors" is reported rather
    // than silently ignored.
    for (const auto& [key, value] : definition.items())
        if (key != "name" && key != "shader" && key != "finish" && key != "colors" && key != "floats" && key != "textures")
            fail(key, "unknown field '" + key + "'");

    const auto name = definition.find("name");
    if (name == definition.end() || !name->is_string() || name->get<std::string>().empty())
        fail("name", "a material needs a name");
    // Saved builds find a painted part's material again by its name without spaces.
    if (name->get<std::string>().find(' ') != std::string::npos) fail("name", "material names have no spaces");

    MaterialShader shader = MaterialShader::Standard;
    if (const auto found = definition.find("shader"); found != definition.end()) {
        // A value that is not a string simply compares unequal and ends in the same error as an
        // unknown name.
        if (*found == "standard")
            shader = MaterialShader::Standard;
        else if (*found == "camo")
            shader = MaterialShader::Camo;
        else
            fail("shader", "expected one of standard, camo");
    }
    // Created only once the shader is known, because the shader picks the default properties and
    // has no setter. The writes below skip Touch: nobody else holds the material yet, so no cache
    // can have seen it.
    auto material = std::make_shared<Material>(name->get<std::string>(), shader);

    if (const auto found = definition.find("finish"); found != definition.end()) {
        const std::pair<const char*, platform::Finish> finishes[] = {
            {"flat", Finish::Flat}, {"metal", Finish::Metal}, {"wood", Finish::Wood}, {"polymer", Finish::Polymer}};
        bool known = false;
        for (const auto& [text, finish] : finishes)
            if (*found == text) {
                material->_finish = finish;
                known = true;
            }
        if (!known) fail("finish", "expected one of flat, metal, wood, polymer");
    }

    // Returns null for an absent section, which leaves the shader's defaults as they are.
    auto section = [&](const char* key) -> const nlohmann::json* {
        const auto found = definition.find(key);
        if (found == definition.end()) return nullptr;
        if (!found->is_object()) fail(key, "expected an object of properties by name");
        return &*found;
    };
    if (const nlohmann::json* colors = section("colors"))
        for (const auto& [property, value] : colors->items()) {
            glm::vec4 color;
            if (!ReadColor(value, color))
                fail("colors/" + property, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            // Replaces a default of the same name or adds a new property; names the shader does
            // not know are accepted too.
            material->_colors[property] = color;
        }
    if (const nlohmann::json* floats = section("floats"))
        for (const auto& [property, value] : floats->items()) {
            if (!value.is_number()) fail("floats/" + property, "expected a number");
            material->_floats[property] = value.get<float>();
        }
    if (const nlohmann::json* textures = section("textures"))
        for (const auto& [property, value] : textures->items()) {
            // An explicit null keeps the property without a texture, whereas a name that
            // findTexture cannot resolve is an error.
            if (value.is_null()) {
                material->_textures[property] = nullptr;
                continue;
            }
            if (!value.is_string()) fail("textures/" + property, "expected a texture name or null");
            auto texture = findTexture(value.get<std::string>());
            if (!texture) fail("textures/" + property, "no texture '" + value.get<std::string>() + "'");
            material->_textures[property] = std::move(texture);
        }
    return material;
}

} // namespace platform
