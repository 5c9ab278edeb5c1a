/*
 * Casts rays against colliders in a Bullet collision world and advances the bodies. A ray cast
 * first syncs the listed colliders with their objects, then lets Bullet search with a callback
 * that filters candidates by layer, destruction and whether the ray starts inside them. Bullet's
 * result is a fraction of the ray, which is turned back into world units. Stepping is separate
 * from this: it moves bodies without consulting the collision world.
 */
#include "platform/Physics3D.h"

#include "platform/BulletWorld.h"
#include "platform/Physics2D.h"
#include "platform/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

Collider3D* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider3D*>(object->getUserPointer()) : nullptr;
}

// The nearest hit among the colliders the mask lets through, skipping those the ray starts in.
class NearestHit : public btCollisionWorld::ClosestRayResultCallback {
public:
    NearestHit(const btVector3& from, const btVector3& to, int layerMask)
        : ClosestRayResultCallback(from, to),
          _mask(layerMask) {}

    // Bullet asks this before the exact ray test, so a rejected collider cannot hide one behind
    // it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider3D* collider = ColliderOf(object);
        if (!collider || collider->IsDestroyed() ||
            !Physics3D::LayerInMask(collider->Object().Layer(), _mask))
            return false;
        return !Contains(*object, m_rayFromWorld);
    }

private:
    // Whether a point lies inside a convex shape (every shape here is one).
    static bool Contains(const btCollisionObject& object, const btVector3& point) {
        const auto* shape = static_cast<const btConvexShape*>(object.getCollisionShape());
        // Brings the point into the shape's own frame, where boxes are aligned with the axes and
        // centred. The comparisons below are strict, so a point exactly on the surface counts as
        // outside.
        const btVector3 local = object.getWorldTransform().invXform(point);
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return std::abs(local.x()) < half.x() && std::abs(local.y()) < half.y() &&
                   std::abs(local.z()) < half.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() < static_cast<const btSphereShape*>(shape)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const int axis = capsule->getUpAxis();
            btVector3 onAxis(0, 0, 0);
            // The nearest point on the capsule's inner segment. With half height 1 and radius 0.5,
            // a point 1.3 along the axis is clamped to 1, leaving 0.3, which is inside.
            onAxis[axis] = std::clamp(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
            return (local - onAxis).length() < capsule->getRadius();
        }
        default: return false;
        }
    }

    int _mask;
};

} // namespace

SceneObject& RaycastHit::Object() const { return collider->Object(); }

Physics3D::Physics3D() : _world(std::make_unique<World>()) {}

// The loop needs a copy of the list because leaving the world takes a collider out of _colliders.
Physics3D::~Physics3D() {
    // Colliders still in the world leave it before the world goes.
    for (Collider3D* collider : std::vector<Collider3D*>(_colliders)) collider->Leave();
}

bool Physics3D::LayerInMask(int layer, int layerMask) { return Physics2D::LayerInMask(layer, layerMask); }

void Physics3D::SyncTransforms() {
    for (Collider3D* collider : _colliders) collider->Sync();
}

std::optional<RaycastHit> Physics3D::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             int layerMask) {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN. A zero direction has to stop here because it is
    // divided by its length below.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0) || _colliders.empty())
        return std::nullopt;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
    SyncTransforms();
    const glm::vec3 unit = direction / length;
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // As far as the farthest corner of everything in the world, plus a margin: a finite ray keeps
        // Bullet's arithmetic exact where an enormous one would not.
        btVector3 low, high;
        _world->broadphase.getBroadphaseAabb(low, high);
        const glm::vec3 lo = FromBullet(low), hi = FromBullet(high);
        // No point of the box is farther from the origin than its farthest corner. If that corner
        // is 5 away the reach is 6, and the extra 1 keeps the ray from ending right on a surface.
        reach = 1;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                  corner & 4 ? hi.z : lo.z);
            reach = std::max(reach, glm::distance(origin, point) + 1);
        }
    }
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + unit * reach);
    NearestHit result(from, to, layerMask);
    _world->world.rayTest(from, to, result);
    if (!result.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.collider = ColliderOf(result.m_collisionObject);
    // The fraction runs from 0 at the origin to 1 at the ray's end: 0.25 of a reach of 8 is a
    // distance of 2.
    hit.distance = result.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBullet(result.m_hitNormalWorld);
    // A normal of zero length is left as it is, avoiding a division by zero.
    if (const float normalLength = glm::length(hit.normal); normalLength > 0) hit.normal /= normalLength;
    return hit;
}

// A body takes all its steps before the next body starts. That order is harmless as long as bodies
// do not affect one another.
void Physics3D::Step(int steps, float step) {
    if (steps <= 0) return;
    _bodies.ForEach([&](Rigidbody& body) { body.Advance(steps, step, _gravity); });
}

} // namespace platform
