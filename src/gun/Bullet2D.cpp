/*
 * Wraps the object's 2D body on first request; without a body, the next call searches again.
 */
#include "gun/Bullet2D.h"

#include "gun/CustomRigidBody2D.h"
#include "platform/Rigidbody2D.h"

IRigid2D* Bullet2D::Rigid() {
    if (!_rigid)
        if (auto* body = GetComponent<platform::Rigidbody2D>()) _rigid = std::make_shared<CustomRigidBody2D>(*body);
    return _rigid.get();
}
