#pragma once

#include "core/ClassWide.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Engine;
class Texture;
} // namespace platform

class IGunDetailsTask;

// The catalogue's gun icons, drawn from the gun templates themselves: each gun is built once aside, drawn
// on its own into a picture, and let go; the picture is kept for the rest of the run. A gun whose copy
// cannot be built is not tried again.
class GunIcons {
public:
    static constexpr glm::ivec2 Size{320, 128};

    // The gun's icon; null while its template is still loading, when it failed to load, or when the scene
    // has no main camera to look at it with.
    static std::shared_ptr<platform::Texture> Get(platform::Engine& engine, const IGunDetailsTask& gun);
    // The icon drawn before, if any.
    static std::shared_ptr<platform::Texture> Find(const std::string& gunId);

private:
    static inline ClassWide<std::map<std::string, std::shared_ptr<platform::Texture>, std::less<>>> _icons;
};
