/*
 * Builds a soft dot picture in memory for particles and fills in the pixels of other textures on
 * first need. A texture's file is read through the file system, decoded by the installed image
 * services and stored in the texture, so later calls return at once. A failed load is logged and
 * remembered by texture name.
 */
#include "platform/Graphics.h"

#include "platform/ContentLibrary.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
Image SoftDot(int size) {
    Image image(size, size);
    const float radius = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 offset(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius);
            const float distance = glm::length(offset) / radius;
            // Full in the middle, fading out over the outer half.
            const float alpha = std::clamp((1.f - distance) * 2.f, 0.f, 1.f);
            // Squaring alpha softens the rim: three quarters of the way out it is 0.5, stored as
            // 64 rather than 128.
            image.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * alpha * 255.f))});
        }
    return image;
}
} // namespace

Graphics::Graphics(ContentLibrary& content, FileSystem& files, DebugLog& log)
    : _content(content), _files(files), _log(log), _library(content),
      _particle(std::make_shared<Texture>("Particle", SoftDot(32))) {}

Graphics::~Graphics() = default;

bool Graphics::EnsurePixels(Texture& texture) {
    if (texture.HasPixels()) return true;
    // Missing services are not recorded as a failure, so a texture asked for too early can still
    // load once they are installed.
    if (!_services || texture.SourceFile().empty() || _failedTextures.contains(texture.Name())) return false;
    std::string problem;
    auto bytes = _files.ReadFile(_content.Root() / texture.SourceFile());
    if (bytes) {
        try {
            texture.SetPixels(_services->DecodePng(bytes.Value()));
            if (texture.HasPixels()) return true;
            problem = "it holds no pixels";
        } catch (const Error& error) {
            problem = error.what();
        }
    } else {
        problem = bytes.Error().message;
    }
    // Nothing takes the name out again, so the file is neither read nor logged a second time.
    _failedTextures.insert(texture.Name());
    _log.Error("Texture '" + texture.Name() + "' (" + texture.SourceFile() + ") could not be loaded: " + problem);
    return false;
}

} // namespace platform
