#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

class b2World;

namespace platform {

class Collider2D;
class ComponentRegistry;

// The 2D physics world in the x-y plane of the world, looked at along z. Colliders follow their objects'
// world transforms and are in the world while their component is enabled and their object active. For
// now every collider stands on its own fixed body; a rigid body will later carry the colliders of its
// object instead.
class Physics2D {
public:
    static constexpr int AllLayers = ~0;

    Physics2D();
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // A collider that contains this world point, on one of the layers in the mask (bit 1 << layer of its
    // object), or null. When several do, which one is reported is the query's choice. Colliders of
    // objects destroyed in this frame are no longer found.
    Collider2D* OverlapPoint(glm::vec2 point, int layerMask = AllLayers);
    // Every such collider, each once.
    std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, int layerMask = AllLayers);
    // The collider nearest to the point among those at most `radius` away from it (a collider that
    // contains the point is at distance 0), or null.
    Collider2D* NearestWithin(glm::vec2 point, float radius, int layerMask = AllLayers);

    // Brings every collider in the world to its object's current world transform (queries do this
    // themselves).
    void SyncTransforms();
    // How many colliders are in the world.
    std::size_t ColliderCount() const { return _colliders.size(); }
    // Lets the world take in the colliders made, moved and removed since it last stepped. A step does this
    // itself; without rigid bodies nothing steps the world, and what it keeps of those changes would grow
    // with every collider made or moved, making each removal slower than the last.
    void SettleChanges();

    static bool LayerInMask(int layer, int layerMask);

    // The Box2D world itself, for the platform's rigid bodies and its physics steps.
    b2World& BoxWorld();

private:
    friend class Collider2D;
    struct World;
    std::unique_ptr<World> _world;
    std::vector<Collider2D*> _colliders;
};

// A 2D collider shape in its object's local x-y plane, placed as the object is drawn: the object's world
// matrix projected onto the world's x-y plane (position, rotation about z, scale, and the shear of a
// child turned inside an unevenly scaled parent). A circle keeps its roundness and takes the larger
// scale. Content fields: "offset": [x, y] (local units, before the scale).
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset);
    // Whether the world point lies inside the shape as it is now; false while out of the world.
    bool OverlapPoint(glm::vec2 point);
    // In the physics world: enabled, and its object active.
    bool InWorld() const;

    void WriteState(nlohmann::json& state) const override;

protected:
    // The shape in local units (before the offset and the object's transform): convex pieces of at most
    // eight corners, or a circle when the radius is above 0.
    struct Shape {
        std::vector<std::vector<glm::vec2>> pieces;
        glm::vec2 circleCentre{0.f};
        float circleRadius = 0;
    };
    virtual void DescribeShape(Shape& shape) const = 0;
    // Call when what DescribeShape reports has changed; the fixtures are rebuilt before the next query.
    void ShapeChanged() { _shapeDirty = true; }

    // Put the collider into the world and take it out; a shape that overrides them calls these.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    void Sync();
    void RebuildFixtures(const glm::mat2& shapeMatrix);
    void Leave();

    glm::vec2 _offset{0.f};
    struct Body;
    std::unique_ptr<Body> _body;
    bool _shapeDirty = true;
};

// Content: {"type": "BoxCollider2D", "size": [w, h], "offset": [x, y]}; centred on the offset.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) {
        _size = size;
        ShapeChanged();
    }
    void WriteState(nlohmann::json& state) const override;

protected:
    void DescribeShape(Shape& shape) const override;

private:
    glm::vec2 _size{1.f, 1.f};
};

// Content: {"type": "CircleCollider2D", "radius": r, "offset": [x, y]}.
class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius) {
        _radius = radius;
        ShapeChanged();
    }
    void WriteState(nlohmann::json& state) const override;

protected:
    void DescribeShape(Shape& shape) const override;

private:
    float _radius = 0.5f;
};

// Content: {"type": "PolygonCollider2D", "points": [[x, y], ...], "offset": [x, y]}; an outline of either
// winding, convex or not, whose edges do not cross (it is split into convex pieces).
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<glm::vec2>& Points() const { return _points; }
    // An empty outline means no shape. Fails with an Error for an outline that cannot be a shape (fewer
    // than 3 corners, no area, crossing edges), keeping the old one.
    void SetPoints(std::vector<glm::vec2> points);
    void WriteState(nlohmann::json& state) const override;

protected:
    void DescribeShape(Shape& shape) const override;

private:
    std::vector<glm::vec2> _points;
    std::vector<std::vector<glm::vec2>> _pieces;
};

void RegisterPhysics2DComponents(ComponentRegistry& registry);

} // namespace platform
