#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace platform {
class Camera;
class Material;
class Renderer;
class SceneObject;
class Texture;
struct Image;
} // namespace platform

// The picture on a part alternative's tile, drawn from the part itself the first time it is asked for and
// kept for as long as the item lives. A part that cannot be drawn (it draws nothing, or its drawing fails)
// gets a plain stand-in tile, and the failure is reported once, naming the gun and the item. Without a
// camera to look at the part with, nothing is drawn yet and the next ask tries again.
class PartIcon {
public:
    // The tiles of the part browser are square.
    static constexpr glm::ivec2 Size{128, 128};

    using Drawing = std::function<platform::Image(const platform::Camera&)>;

    std::shared_ptr<platform::Texture> Get(const std::string& gun, const std::string& item,
                                           const Drawing& draw) const;
    bool Drawn() const { return _texture != nullptr; }

    // The part object and everything under it, alone, whether or not it is the one on the gun now.
    static platform::Image DrawObject(platform::SceneObject& part, const platform::Camera& camera);
    // The part as it looks in `material`; the renderer gets its own material back afterwards.
    static platform::Image DrawInMaterial(platform::Renderer& part,
                                          std::shared_ptr<platform::Material> material,
                                          const platform::Camera& camera);
    // The stand-in for a part that could not be drawn: a grey rounded square, the same for every item.
    static std::shared_ptr<platform::Texture> Fallback();

private:
    mutable std::shared_ptr<platform::Texture> _texture;
};
