/*
 * Finds materials and textures by name, loading each from content on first use and sharing that
 * one object afterwards. A material's textures are resolved through FindTexture, so materials
 * naming the same texture share it. Failed lookups are not remembered, so the next request checks
 * the content again.
 */
#include "platform/MaterialLibrary.h"

#include "platform/ContentLibrary.h"
#include "platform/Error.h"
#include "platform/Material.h"
#include "platform/Texture.h"

namespace platform {

// The name becomes part of a file name, so it must be a single path component.
bool MaterialLibrary::IsPlainName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
}

std::shared_ptr<Material> MaterialLibrary::FindMaterial(std::string_view name) {
    // The cache comes before the name check, so materials added by AddMaterial are found under any
    // name.
    if (auto found = _materials.find(name); found != _materials.end()) return found->second;
    if (!IsPlainName(name)) return nullptr;
    const std::string file = MaterialFile(name);
    if (!_content.Exists(file)) return nullptr;
    auto material = Material::FromJson(*_content.Load(file), file, "",
                                       [this](std::string_view texture) { return FindTexture(texture); });
    // Keeps the lookup key and Name() in agreement. It throws before the material is stored, so a
    // mismatched one never enters the cache.
    if (material->Name() != name)
        throw ContentError(file, "/name", "the material in " + file + " must be named '" + std::string(name) + "'");
    _materials.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Texture> MaterialLibrary::FindTexture(std::string_view name) {
    if (auto found = _textures.find(name); found != _textures.end()) return found->second;
    if (!IsPlainName(name)) return nullptr;
    const std::string file = TextureFile(name);
    if (!_content.Exists(file)) return nullptr;
    auto texture = std::make_shared<Texture>(Texture::FromFile(std::string(name), file));
    _textures.emplace(std::string(name), texture);
    return texture;
}

// Replaces an entry of the same name; whoever already holds the earlier material keeps it. The key
// is the name at this moment, so a later SetName does not move the entry.
void MaterialLibrary::AddMaterial(std::shared_ptr<Material> material) {
    const std::string name = material->Name();
    _materials[name] = std::move(material);
}

void MaterialLibrary::AddTexture(std::shared_ptr<Texture> texture) {
    const std::string name = texture->Name();
    _textures[name] = std::move(texture);
}

} // namespace platform
