#pragma once

// The Bullet side of the 3D world, shared by Physics3D and Collider3D only; nothing else includes Bullet.

#include "platform/Collider3D.h"
#include "platform/Physics3D.h"

#include <btBulletCollisionCommon.h>
#include <memory>

namespace platform {

struct Physics3D::World {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

struct Collider3D::Body {
    Physics3D* physics = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    bool listed = false;     // among the world's colliders
    bool inBullet = false;   // in Bullet's world: listed, with a shape of some volume at this scale
    glm::vec3 scale{0.f};    // what the shape was built for
    glm::vec3 position{0.f}; // where the object was put
    glm::vec4 rotation{0.f};
};

} // namespace platform
