#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace platform {
class ComponentRegistry;
class Material;
class Renderer;
} // namespace platform

// A development tool: a picture of a sample surface in a material, written as a square PNG icon. The
// camera on its own object looks at the sample; the icon is as many pixels across as the camera's screen
// is high (or `side`). Content:
//   {"type": "IconCreator", "_renderer": "@Sample:ShapeRenderer"}
class IconCreator : public platform::Component {
public:
    static constexpr const char* Folder = "Other/screenshots/";

    int resWidth = 256;
    int resHeight = 256;
    std::string IconName;

    std::shared_ptr<platform::Material> Material() const;
    void SetMaterial(std::shared_ptr<platform::Material> material);

    // Writes the icon into the data folder as Other/screenshots/<IconName>.png (the folder is made when
    // missing) and returns where. Fails with an Error when the name is not a plain file name or the file
    // cannot be written.
    std::filesystem::path Capture();
    // Writes the icon to `file`, `side` pixels square (the camera's screen height when 0).
    void CaptureTo(const std::filesystem::path& file, int side = 0);

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<platform::Renderer> _renderer;
};

// Drives an IconCreator: puts its material on the sample with the pattern repeated `_textureScale` times
// across the sample, names the icon and captures it. Content:
//   {"type": "IconCreate", "_screenShotTest": "@:IconCreator", "_material": "CamoTiger",
//    "_textureScale": [0.5, 0.5], "_iconName": "CamoTiger"}
class IconCreate : public platform::Component {
public:
    // Set from code, or named by content ("_material") and looked up on the first capture.
    std::shared_ptr<platform::Material> _material;
    std::string _materialName;
    glm::vec2 _textureScale{0.5f, 0.5f};
    std::string _iconName;

    void SetCreator(IconCreator* creator) { _screenShotTest = creator; }
    // What the capture key does: returns where the icon went.
    std::filesystem::path Capture();
    // The same, to a file of the caller's choosing.
    void CaptureTo(const std::filesystem::path& file, int side = 0);

    static void Register(platform::ComponentRegistry& registry);

private:
    IconCreator& Prepare();

    platform::Ref<IconCreator> _screenShotTest;
};
