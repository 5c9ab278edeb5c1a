#pragma once

#include "platform/ImageServices.h"
#include "platform/MaterialLibrary.h"

#include <glm/glm.hpp>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform {

class ContentLibrary;
class DebugLog;
class FileSystem;
class Material;
class Texture;

// The engine's drawing resources: the built-in materials and textures, the image and font services of the
// backend, and the colour behind the scene.
class Graphics {
public:
    Graphics(ContentLibrary& content, FileSystem& files, DebugLog& log);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    MaterialLibrary& Library() { return _library; }
    // A built-in material or texture by name; null when content has none.
    std::shared_ptr<Material> GetMaterial(std::string_view name) { return _library.FindMaterial(name); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) { return _library.FindTexture(name); }

    // Null until a backend installs them; drawing then leaves out text and pictures it cannot decode.
    ImageServices* Services() { return _services.get(); }
    void SetImageServices(std::unique_ptr<ImageServices> services) { _services = std::move(services); }

    // Decodes a texture's pixels from its content file when they are not there yet. False when they are
    // not there and cannot be (no services, a missing or broken file: logged once per texture).
    bool EnsurePixels(Texture& texture);

    // The colour of the game's screen behind everything; the letterbox bars are black.
    glm::vec4 BackgroundColor() const { return _background; }
    void SetBackgroundColor(glm::vec4 color) { _background = color; }

    // A soft round dot, the default look of a particle.
    const std::shared_ptr<Texture>& ParticleTexture() const { return _particle; }

private:
    ContentLibrary& _content;
    FileSystem& _files;
    DebugLog& _log;
    MaterialLibrary _library;
    std::unique_ptr<ImageServices> _services;
    std::set<std::string, std::less<>> _failedTextures;
    glm::vec4 _background{0.16f, 0.17f, 0.19f, 1.f};
    std::shared_ptr<Texture> _particle;
};

} // namespace platform
