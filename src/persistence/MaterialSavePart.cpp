#include "persistence/MaterialSavePart.h"

#include "persistence/ResourceManager.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/Texture.h"

namespace {

// The search resumes at the cut, since the rest of the text has moved there. `what` must not be
// empty, or the loop would never end.
void RemoveAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

} // namespace

std::unique_ptr<MaterialSavePart> MaterialSavePart::Create(platform::SceneObject& object) {
    auto* renderer = object.GetComponent<platform::Renderer>();
    if (!renderer) return nullptr;
    const std::shared_ptr<platform::Material>& material = renderer->Material();
    if (!material) return nullptr;

    auto part = std::make_unique<MaterialSavePart>();
    part->materialName = material->Name();
    // "Camo Red (Instance)" becomes "Camo Red " here and "CamoRed" after the next step.
    RemoveAll(part->materialName, "(Instance)");
    RemoveAll(part->materialName, " ");
    for (const char* property : COLORS)
        if (material->HasColor(property))
            part->propertyAndColors.push_back({property, material->GetColor(property)});
    for (const char* property : TEXTURES)
        if (material->HasTexture(property)) {
            const auto& texture = material->GetTexture(property);
            // A property without a texture is still recorded, so that Restore clears any pattern
            // the built-in material brings along.
            part->propertyAndTextures.push_back({property, texture ? texture->Name() : std::string()});
        }
    return part;
}

void MaterialSavePart::Restore(platform::SceneObject& object) {
    auto* renderer = object.GetComponent<platform::Renderer>();
    if (!renderer || materialName.empty()) return;
    const std::shared_ptr<platform::Material> builtIn = ResourceManager::GetMaterial(materialName);
    if (!builtIn) {
        // A material dropped from the game since the build was saved: the part keeps its own.
        platform::Engine::Current().Log().Warning("The saved build names the material '" + materialName +
                                                  "' for '" + object.Path() +
                                                  "', which the game no longer has: it keeps its default");
        return;
    }

    std::shared_ptr<platform::Material> material = builtIn->Clone(builtIn->Name() + " (Instance)");
    for (const PropertyAndColor& tint : propertyAndColors)
        if (material->HasColor(tint.name)) material->SetColor(tint.name, tint.color);
    for (const PropertyAndTexture& pattern : propertyAndTextures)
        if (material->HasTexture(pattern.name)) {
            auto texture =
                pattern.textureName.empty() ? nullptr : ResourceManager::GetTexture(pattern.textureName);
            if (!texture && !pattern.textureName.empty())
                platform::Engine::Current().Log().Warning(
                    "The saved build names the pattern '" + pattern.textureName + "' for '" + object.Path() +
                    "', which the game no longer has: it is left plain");
            material->SetTexture(pattern.name, std::move(texture));
        }
    renderer->SetMaterial(std::move(material));
}
