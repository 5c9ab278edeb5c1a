#pragma once

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

// Lets a list item hand out the scene object and transform of the component behind it. A component
// implements both by returning its own: `return Component::Object();`.
class ISceneObject {
public:
    virtual ~ISceneObject() = default;
    virtual platform::SceneObject& Object() const = 0;
    virtual platform::Transform& Transform() const = 0;
};
