#pragma once

#include "persistence/ISavePart.h"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

// A camouflage tint of a material: the property and its colour.
struct PropertyAndColor {
    std::string name;
    glm::vec4 color{0.f};

    bool operator==(const PropertyAndColor&) const = default;
};

// A pattern of a material: the property and the name of its texture (empty: no texture).
struct PropertyAndTexture {
    std::string name;
    std::string textureName;

    bool operator==(const PropertyAndTexture&) const = default;
};

// The material a renderer carries, with its camouflage tints and pattern. Restored by loading the built-in
// material of that name and giving the renderer its own copy, painted with what was captured.
struct MaterialSavePart : ISavePart {
    static constexpr std::array<const char*, 4> COLORS = {"_CamoBlackTint", "_CamoRedTint", "_CamoGreenTint",
                                                          "_CamoBlueTint"};
    static constexpr std::array<const char*, 1> TEXTURES = {"_DetailTex1"};

    std::string materialName;
    std::vector<PropertyAndColor> propertyAndColors;
    std::vector<PropertyAndTexture> propertyAndTextures;

    // Null when the object has no renderer with a material. Takes the renderer's own material (making it
    // when the renderer still shares one); its name loses every "(Instance)" and every space, so that the
    // built-in material of every paintable variant must be named without spaces.
    static std::unique_ptr<MaterialSavePart> Create(platform::SceneObject& object);

    // Nothing without a renderer, without a material name, or when no built-in material has that name
    // (the renderer keeps what it has). A stored texture name that is empty or unknown clears the pattern.
    void Restore(platform::SceneObject& object) override;

    bool operator==(const MaterialSavePart& other) const {
        return materialName == other.materialName && propertyAndColors == other.propertyAndColors &&
               propertyAndTextures == other.propertyAndTextures;
    }
};
