#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ContentLibrary;
class Material;
class Texture;

// The game's built-in materials and textures by name: content/materials/<name>.json and
// content/textures/<name>.png, each loaded once and then shared. Textures made in code join by AddTexture.
class MaterialLibrary {
public:
    explicit MaterialLibrary(ContentLibrary& content) : _content(content) {}
    MaterialLibrary(const MaterialLibrary&) = delete;
    MaterialLibrary& operator=(const MaterialLibrary&) = delete;

    // The shared material, or null when content has none of that name. A material file that is there but
    // wrong fails with a ContentError naming it.
    std::shared_ptr<Material> FindMaterial(std::string_view name);
    // The shared texture (its pixels decoded when first drawn), or null when there is none of that name.
    std::shared_ptr<Texture> FindTexture(std::string_view name);

    void AddMaterial(std::shared_ptr<Material> material);
    void AddTexture(std::shared_ptr<Texture> texture);

    static std::string MaterialFile(std::string_view name) { return "materials/" + std::string(name) + ".json"; }
    static std::string TextureFile(std::string_view name) { return "textures/" + std::string(name) + ".png"; }

private:
    static bool IsPlainName(std::string_view name);

    ContentLibrary& _content;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> _materials;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
};

} // namespace platform
