#pragma once

#include "platform/Texture.h"

#include <glm/glm.hpp>

namespace platform {

class Camera;
class Graphics;
class SceneObject;

// A picture of one object and everything under it, on its own and without any backend: framed to what it
// draws (plus `margin`, a fraction of the picture on each side), kept in proportion, centred, on a
// transparent background, looked at as `camera` looks at the world (its forward axis, its up). Text it
// draws needs the engine's image services; without them it is left out. An object that draws nothing
// gives a transparent picture. With `evenIfRootInactive` a root switched off is drawn as if it were on.
Image SnapshotObject(SceneObject& root, const Camera& camera, Graphics& graphics, glm::ivec2 size,
                     float margin = 0.05f, bool evenIfRootInactive = false);

} // namespace platform
