#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Texture;

// How a material turns its properties into the colour of a surface.
//   Standard  "_Color" times the "_MainTex" texel when it has one.
//   Camo      the four tints "_CamoBlackTint", "_CamoRedTint", "_CamoGreenTint", "_CamoBlueTint" mixed by
//             the channels of the pattern "_DetailTex1" (see CamoWeights), times "_Color".
enum class MaterialShader { Standard, Camo };

// What the surface is made of, so that flat shapes still read as it: metal gets a strong top-to-bottom
// gradient and a bright streak, wood and polymer softer ones, flat none.
enum class Finish { Flat, Metal, Wood, Polymer };

// A name plus named colour, number and texture properties. Materials from the content library are shared
// by every renderer that names them; a renderer that needs its own (to be painted) makes a copy.
//
// Content (content/materials/<name>.json, or inline where a renderer names its material):
//   {"name": "GunMetal", "shader": "standard", "finish": "metal",
//    "colors": {"_Color": "#3b3f45", "_OutlineColor": "#121417"},
//    "floats": {"_MainTexScale": 1.5}, "textures": {"_MainTex": "BrushedMetal"}}
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a]; textures name content/textures/<name>.png, or null.
class Material {
public:
    static constexpr const char* ColorProperty = "_Color";
    static constexpr const char* MainTextureProperty = "_MainTex";
    static constexpr const char* PatternProperty = "_DetailTex1";
    static constexpr const char* CamoTints[4] = {"_CamoBlackTint", "_CamoRedTint", "_CamoGreenTint", "_CamoBlueTint"};

    // A new material with the properties its shader always has: "_Color" (white) and "_MainTex" (none)
    // for the standard one; also the four tints, "_DetailTex1" and "_DetailScale" for camouflage.
    explicit Material(std::string name, MaterialShader shader = MaterialShader::Standard);

    // A copy under another name, sharing the textures (a renderer's own copy is "<name> (Instance)").
    std::shared_ptr<Material> Clone(std::string name) const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    MaterialShader Shader() const { return _shader; }
    platform::Finish Finish() const { return _finish; }
    void SetFinish(platform::Finish finish);

    bool HasProperty(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    bool HasTexture(std::string_view property) const;

    // "_Color".
    glm::vec4 Color() const { return GetColor(ColorProperty); }
    void SetColor(const glm::vec4& color) { SetColor(ColorProperty, color); }
    // A property the material does not have reads as transparent black (0 for numbers, no texture);
    // setting one adds it.
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& color);
    float GetFloat(std::string_view property, float otherwise = 0) const;
    void SetFloat(std::string_view property, float value);
    const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
    // A null texture clears the property but keeps it.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    std::vector<std::string> ColorPropertyNames() const;
    std::vector<std::string> TexturePropertyNames() const;

    // Changes with every property write: caches of what the material looks like compare it.
    std::uint64_t Serial() const { return _serial; }

    // Reads a material from content. `findTexture` turns a texture name into the texture, or null when
    // there is none of that name. Fails with a ContentError naming `file` and the place inside `pointer`.
    using TextureFinder = std::function<std::shared_ptr<Texture>(std::string_view)>;
    static std::shared_ptr<Material> FromJson(const nlohmann::json& definition, const std::string& file,
                                              const std::string& pointer, const TextureFinder& findTexture);

private:
    void Touch();

    std::string _name;
    MaterialShader _shader;
    platform::Finish _finish = platform::Finish::Flat;
    std::map<std::string, glm::vec4, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
    std::uint64_t _serial;
};

} // namespace platform
