#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

namespace platform {
class ComponentRegistry;
}

// Keeps its object at a fixed offset from a target. Content:
//   {"type": "Follower", "_targetTransform": "@/Gun/Body", "_offset": [0, 1, 0]}
class Follower : public platform::Component {
public:
    void SetTarget(platform::SceneObject* target) { _targetTransform = target; }
    void SetOffset(glm::vec3 offset) { _offset = offset; }
    // Puts the object at its place now rather than in the next frame.
    void Follow();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    platform::Ref<platform::SceneObject> _targetTransform;
    glm::vec3 _offset{0.f};
};
