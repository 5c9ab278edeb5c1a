#include "builder/PartIcons.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/ObjectSnapshot.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/Texture.h"

#include <algorithm>
#include <exception>

namespace {

// Room around the part inside its tile.
constexpr float Margin = 0.08f;

bool DrawsNothing(const platform::Image& picture) {
    if (picture.Empty()) return true;
    for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4)
        if (picture.rgba[alpha] != 0) return false;
    return true;
}

} // namespace

std::shared_ptr<platform::Texture> PartIcon::Get(const std::string& gun, const std::string& item,
                                                 const Drawing& draw) const {
    if (_texture) return _texture;
    const platform::Camera* camera = platform::Camera::Main();
    if (!camera) return nullptr;
    std::string failure;
    try {
        platform::Image picture = draw(*camera);
        if (DrawsNothing(picture))
            failure = "the part draws nothing";
        else
            _texture =
                std::make_shared<platform::Texture>("PartIcon_" + gun + "_" + item, std::move(picture));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!_texture) {
        platform::Engine::Current().Log().Warning("No icon for " + gun + " part \"" + item +
                                                  "\": " + failure + "; a plain tile stands in");
        _texture = Fallback();
    }
    return _texture;
}

platform::Image PartIcon::DrawObject(platform::SceneObject& part, const platform::Camera& camera) {
    return platform::SnapshotObject(part, camera, platform::Engine::Current().Graphics(), Size, Margin, true);
}

platform::Image PartIcon::DrawInMaterial(platform::Renderer& part,
                                         std::shared_ptr<platform::Material> material,
                                         const platform::Camera& camera) {
    const std::shared_ptr<platform::Material> own = part.SharedMaterial();
    const bool owned = part.HasOwnMaterial();
    // Put back whatever happens while drawing: the gun keeps its paint.
    struct PutBack {
        platform::Renderer& part;
        const std::shared_ptr<platform::Material>& own;
        bool owned;
        ~PutBack() {
            if (owned)
                part.SetMaterial(own);
            else
                part.SetSharedMaterial(own);
        }
    } putBack{part, own, owned};
    part.SetSharedMaterial(std::move(material));
    return DrawObject(part.Object(), camera);
}

std::shared_ptr<platform::Texture> PartIcon::Fallback() {
    static const std::shared_ptr<platform::Texture> fallback = [] {
        platform::Image tile(Size.x, Size.y);
        const glm::vec2 centre = glm::vec2(Size) * 0.5f;
        const float half = static_cast<float>(Size.x) * 0.3f, corner = static_cast<float>(Size.x) * 0.08f;
        for (int y = 0; y < Size.y; ++y)
            for (int x = 0; x < Size.x; ++x) {
                const glm::vec2 away =
                    glm::max(glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - centre) - glm::vec2(half - corner),
                             glm::vec2(0));
                if (glm::length(away) <= corner) tile.Set(x, y, {128, 132, 140, 200});
            }
        return std::make_shared<platform::Texture>("PartIconFallback", std::move(tile));
    }();
    return fallback;
}
