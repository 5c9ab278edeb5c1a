#pragma once

#include "platform/Dynamics.h"

#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Collider3D;
class Rigidbody;
class SceneObject;

// Where a ray met a collider. `collider` is valid for the rest of the frame; keep a Ref<Collider3D> to use
// it later (a delayed hit), since the collider may be destroyed meanwhile.
struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f}; // unit length, facing the ray
    float distance = 0;    // from the ray's origin, in world units
    Collider3D* collider = nullptr;

    SceneObject& Object() const;
};

// The 3D world of the shooting range: colliders (Bullet's collision world) for ray casts, and bodies that
// fly and fall. Colliders follow their objects' world transforms and are in the world while their
// component is enabled and their object active. Bodies do not collide: they move their objects, and the
// colliders on those objects go along.
class Physics3D {
public:
    static constexpr int AllLayers = ~0;
    static constexpr float Unlimited = std::numeric_limits<float>::infinity();

    Physics3D();
    ~Physics3D();
    Physics3D(const Physics3D&) = delete;
    Physics3D& operator=(const Physics3D&) = delete;

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(glm::vec3 gravity) { _gravity = gravity; }

    // The nearest collider on the ray from `origin` along `direction` (any length but zero), no further
    // than `maxDistance` (Unlimited: as far as any collider lies), on one of the layers in the mask (bit
    // 1 << layer of its object). A ray that starts inside a collider does not hit that one. Colliders of
    // objects destroyed in this frame are no longer hit.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = Unlimited,
                                      int layerMask = AllLayers);

    // Brings every collider in the world to its object's current world transform (ray casts do this
    // themselves).
    void SyncTransforms();
    // How many colliders are in the world.
    std::size_t ColliderCount() const { return _colliders.size(); }

    static bool LayerInMask(int layer, int layerMask);

    // Takes `steps` steps of `step` seconds each (the engine's fixed steps of this frame).
    void Step(int steps, float step);
    std::size_t BodyCount() const { return _bodies.Count(); }

private:
    friend class Rigidbody;
    friend class Collider3D;
    struct World;
    std::unique_ptr<World> _world;
    std::vector<Collider3D*> _colliders;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    LiveList<Rigidbody> _bodies;
};

} // namespace platform
