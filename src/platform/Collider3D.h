#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>
#include <memory>

namespace platform {

class ComponentRegistry;
class Physics3D;

// A 3D collider shape placed on its object: centred on `center` (local units, scaled with the object),
// turned with the object's world rotation and sized by its world scale (a round shape keeps its
// roundness and takes the larger scale across it). Content fields: "center": [x, y, z].
class Collider3D : public Component {
public:
    Collider3D();
    ~Collider3D() override;

    glm::vec3 Center() const { return _center; }
    void SetCenter(glm::vec3 center);
    // In the physics world: enabled, and its object active.
    bool InWorld() const;

    void WriteState(nlohmann::json& state) const override;

    // A shape in world units.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
        glm::vec3 halfExtents{0.5f}; // box
        float radius = 0.5f;         // sphere and capsule
        float height = 2;            // capsule, end to end, caps included
        int axis = 1;                // capsule: 0 x, 1 y, 2 z
    };

protected:
    // The shape for an object of this world scale (each component 0 or above).
    virtual Shape DescribeShape(glm::vec3 scale) const = 0;
    // Call when what DescribeShape reports has changed; the shape is rebuilt before the next query.
    void ShapeChanged() { _shapeDirty = true; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    void Sync();
    void RebuildShape(glm::vec3 scale);
    void Leave();

    glm::vec3 _center{0.f};
    struct Body;
    std::unique_ptr<Body> _body;
    bool _shapeDirty = true;
};

// Content: {"type": "BoxCollider", "size": [x, y, z], "center": [x, y, z]}.
class BoxCollider : public Collider3D {
public:
    glm::vec3 Size() const { return _size; }
    void SetSize(glm::vec3 size) {
        _size = size;
        ShapeChanged();
    }
    void WriteState(nlohmann::json& state) const override;

protected:
    Shape DescribeShape(glm::vec3 scale) const override;

private:
    glm::vec3 _size{1.f};
};

// Content: {"type": "SphereCollider", "radius": r, "center": [x, y, z]}.
class SphereCollider : public Collider3D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    void WriteState(nlohmann::json& state) const override;

protected:
    Shape DescribeShape(glm::vec3 scale) const override;

private:
    float _radius = 0.5f;
};

// A cylinder with round caps along one local axis. Content:
//   {"type": "CapsuleCollider", "radius": r, "height": h, "direction": 1, "center": [x, y, z]}
// where the height runs end to end (caps included; never less than the two caps) and the direction is the
// axis: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider3D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    float Height() const { return _height; }
    void SetHeight(float height) {
        _height = height;
        ShapeChanged();
    }
    int Direction() const { return _direction; }
    // Axes other than 0, 1 and 2 are refused.
    void SetDirection(int axis);
    void WriteState(nlohmann::json& state) const override;

protected:
    Shape DescribeShape(glm::vec3 scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2;
    int _direction = 1;
};

void RegisterPhysics3DComponents(ComponentRegistry& registry);

} // namespace platform
