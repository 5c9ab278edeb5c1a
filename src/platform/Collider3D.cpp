/*
 * Keeps each enabled collider's Bullet object in step with its scene object. Enabling lists the
 * collider with Physics3D and syncs it; Sync then compares the transform with what was last
 * applied and rebuilds the shape or moves the object only where they differ. Being listed and
 * being in Bullet are separate states: a collider without a usable size stays listed but has no
 * Bullet object in the world until its shape becomes valid. The subclasses only describe their
 * shape in world units, and the functions here turn that into Bullet's classes.
 */
#include "platform/Collider3D.h"

#include "platform/BulletWorld.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Bullet keeps a thin margin inside convex shapes; on a thin box it must stay thinner than the box.
constexpr float DefaultMargin = 0.04f;

// Returns null for a shape without extent. The tests are written as !(x > 0) so that NaN is turned
// away too.
std::unique_ptr<btCollisionShape> MakeShape(const Collider3D::Shape& shape) {
    using Kind = Collider3D::Shape::Kind;
    switch (shape.kind) {
    case Kind::Box: {
        const glm::vec3 half = shape.halfExtents;
        if (!(std::min({half.x, half.y, half.z}) > 0)) return nullptr;
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        // Half extents of (1, 1, 0.1) get a margin of 0.01; from 0.4 upwards on the thinnest side
        // the default applies.
        box->setMargin(std::min(DefaultMargin, 0.1f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case Kind::Sphere:
        if (!(shape.radius > 0)) return nullptr;
        return std::make_unique<btSphereShape>(shape.radius);
    case Kind::Capsule: {
        if (!(shape.radius > 0)) return nullptr;
        // Bullet measures the straight part between the caps.
        const float straight = std::max(0.f, shape.height - 2 * shape.radius);
        // A height of 2 with radius 0.5 leaves a straight part of 1; a height under two radii
        // leaves 0, which is a sphere. Bullet's plain capsule lies along y, so axis 1 ends up at
        // the last return.
        if (shape.axis == 0) return std::make_unique<btCapsuleShapeX>(shape.radius, straight);
        if (shape.axis == 2) return std::make_unique<btCapsuleShapeZ>(shape.radius, straight);
        return std::make_unique<btCapsuleShape>(shape.radius, straight);
    }
    }
    return nullptr;
}

// Compares with the values last applied, not those of the previous call, so a slow drift still
// counts once it adds up to more than the tolerance.
bool Differs(glm::vec3 a, glm::vec3 b) {
    return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec3(1e-6f)));
}

} // namespace

Collider3D::Collider3D() = default;

// Physics3D's list and Bullet both hold plain pointers to this collider's data, so it must be out
// of both before the body is freed.
Collider3D::~Collider3D() { Leave(); }

void Collider3D::SetCenter(glm::vec3 center) {
    _center = center;
    ShapeChanged();
}

bool Collider3D::InWorld() const { return _body && _body->listed; }

void Collider3D::OnEnable() {
    if (InWorld()) return;
    Physics3D& physics = Engine().Physics3D();
    if (!_body) {
        _body = std::make_unique<Body>();
        // Leads from a Bullet object back to its collider. The body outlives disabling, so this is
        // set once.
        _body->object.setUserPointer(this);
    }
    _body->physics = &physics;
    _body->listed = true;
    // Leave took the object out of Bullet and only RebuildShape puts it back, so an unchanged
    // collider would stay out after being enabled again without this.
    _shapeDirty = true;
    physics._colliders.push_back(this);
    Sync();
}

void Collider3D::OnDisable() { Leave(); }

void Collider3D::Leave() {
    if (!InWorld()) return;
    Physics3D& physics = *_body->physics;
    if (_body->inBullet) physics._world->world.removeCollisionObject(&_body->object);
    _body->inBullet = false;
    _body->listed = false;
    std::erase(physics._colliders, this);
}

void Collider3D::Sync() {
    if (!InWorld()) return;
    Body& body = *_body;
    const platform::Transform& transform = Transform();
    // A mirrored object has negative scale, while DescribeShape counts on components of 0 or
    // above.
    const glm::vec3 scale = glm::abs(transform.LossyScale());
    const glm::vec3 position = transform.TransformPoint(_center);
    const glm::quat rotation = transform.Rotation();
    const glm::vec4 turn(rotation.x, rotation.y, rotation.z, rotation.w);
    const bool reshaped = _shapeDirty || Differs(scale, body.scale);
    if (reshaped) RebuildShape(scale);
    // Without a shape there is nothing to place; when one appears, `reshaped` is true and the
    // object is placed then.
    if (!body.inBullet) return;
    if (reshaped || Differs(position, body.position) || glm::any(glm::notEqual(turn, body.rotation))) {
        btTransform placed;
        placed.setOrigin(ToBullet(position));
        placed.setRotation(btQuaternion(turn.x, turn.y, turn.z, turn.w));
        body.object.setWorldTransform(placed);
        body.position = position;
        body.rotation = turn;
        // Bullet's broad phase goes by the bounding box, which must follow the new transform for
        // queries to find the collider there.
        body.physics->_world->world.updateSingleAabb(&body.object);
    }
}

void Collider3D::RebuildShape(glm::vec3 scale) {
    Body& body = *_body;
    btCollisionWorld& world = body.physics->_world->world;
    // The object leaves the world before its shape changes, since the world's entry for it was
    // made from the old shape.
    if (body.inBullet) world.removeCollisionObject(&body.object);
    body.inBullet = false;
    // Recorded even if no shape results, so that a flat box is not tried again on every Sync.
    body.scale = scale;
    _shapeDirty = false;
    std::unique_ptr<btCollisionShape> shape = MakeShape(DescribeShape(scale));
    // The object is pointed at the new shape, or at none, before the assignment below frees the
    // old one.
    body.object.setCollisionShape(shape.get());
    body.shape = std::move(shape);
    if (!body.shape) return;
    body.rotation = glm::vec4(0.f); // placed anew below
    world.addCollisionObject(&body.object);
    body.inBullet = true;
}

void Collider3D::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["center"] = {_center.x, _center.y, _center.z};
}

// --- the shapes ---

Collider3D::Shape BoxCollider::DescribeShape(glm::vec3 scale) const {
    Shape shape;
    shape.kind = Shape::Kind::Box;
    // A size of (2, 1, 1) at scale (1, 3, 1) gives half extents of (1, 1.5, 0.5).
    shape.halfExtents = _size * scale * 0.5f;
    return shape;
}

void BoxCollider::WriteState(nlohmann::json& state) const {
    Collider3D::WriteState(state);
    state["size"] = {_size.x, _size.y, _size.z};
}

Collider3D::Shape SphereCollider::DescribeShape(glm::vec3 scale) const {
    Shape shape;
    shape.kind = Shape::Kind::Sphere;
    shape.radius = _radius * std::max({scale.x, scale.y, scale.z});
    return shape;
}

void SphereCollider::WriteState(nlohmann::json& state) const {
    Collider3D::WriteState(state);
    state["radius"] = _radius;
}

void CapsuleCollider::SetDirection(int axis) {
    // Refused before anything is stored, so the old direction survives the exception.
    if (axis < 0 || axis > 2) throw Error("A capsule lies along axis 0 (x), 1 (y) or 2 (z)");
    _direction = axis;
    ShapeChanged();
}

Collider3D::Shape CapsuleCollider::DescribeShape(glm::vec3 scale) const {
    Shape shape;
    shape.kind = Shape::Kind::Capsule;
    shape.axis = _direction;
    float across = 0;
    for (int axis = 0; axis < 3; ++axis)
        if (axis != _direction) across = std::max(across, scale[axis]);
    // Along y with radius 0.5, height 2 and scale (2, 3, 1), the larger scale across is 2: the
    // radius becomes 1 and the height 6, which leaves a straight part of 4.
    shape.radius = _radius * across;
    shape.height = _height * scale[_direction];
    return shape;
}

void CapsuleCollider::WriteState(nlohmann::json& state) const {
    Collider3D::WriteState(state);
    state["radius"] = _radius;
    state["height"] = _height;
    state["direction"] = _direction;
}

// --- content ---

void RegisterPhysics3DComponents(ComponentRegistry& registry) {
    auto readCenter = [](Collider3D& collider, FieldReader& fields) {
        glm::vec3 center = collider.Center();
        if (fields.Read("center", center)) collider.SetCenter(center);
    };
    auto readLength = [](FieldReader& fields, const char* key, float& value) {
        // Zero is accepted: such a collider loads but gets no Bullet shape until it is given a
        // size.
        if (fields.Read(key, value) && !(value >= 0)) fields.Fail(key, "cannot be smaller than nothing");
    };
    registry.Register<BoxCollider>("BoxCollider", [readCenter](BoxCollider& box, FieldReader& fields) {
        glm::vec3 size = box.Size();
        if (fields.Read("size", size)) {
            if (size.x < 0 || size.y < 0 || size.z < 0)
                fields.Fail("size", "a box cannot be smaller than nothing");
            box.SetSize(size);
        }
        readCenter(box, fields);
    });
    registry.Register<SphereCollider>("SphereCollider",
                                      [readCenter, readLength](SphereCollider& sphere, FieldReader& fields) {
                                          float radius = sphere.Radius();
                                          readLength(fields, "radius", radius);
                                          sphere.SetRadius(radius);
                                          readCenter(sphere, fields);
                                      });
    registry.Register<CapsuleCollider>(
        "CapsuleCollider", [readCenter, readLength](CapsuleCollider& capsule, FieldReader& fields) {
            float radius = capsule.Radius(), height = capsule.Height();
            readLength(fields, "radius", radius);
            readLength(fields, "height", height);
            capsule.SetRadius(radius);
            capsule.SetHeight(height);
            int direction = capsule.Direction();
            if (fields.Read("direction", direction)) {
                // Tested ahead of SetDirection so that the error names the content field.
                if (direction < 0 || direction > 2) fields.Fail("direction", "must be 0 (x), 1 (y) or 2 (z)");
                capsule.SetDirection(direction);
            }
            readCenter(capsule, fields);
        });
}

} // namespace platform
