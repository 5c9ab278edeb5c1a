#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
class Texture;
} // namespace platform

// Swaps the picture of the rocket in a launcher's holder; the launcher's animation events call it.
// Content: {"type": "SetSprites", "_sprites": ["RocketLoaded", "RocketEmpty"], "_rocketHolder": "@Holder"}
class SetSprites : public platform::Component {
public:
    // The first sprite renderer under the holder (depth first) shows sprite `index`.
    void SetSpriteToRendererDDDDDDDDDDDDDDDDD(int index);

    static void Register(platform::ComponentRegistry& registry);

private:
    std::vector<std::shared_ptr<platform::Texture>> _sprites;
    platform::Ref<platform::SceneObject> _rocketHolder;
};
