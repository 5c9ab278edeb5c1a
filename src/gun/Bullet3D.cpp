/*
 * Wraps the object's 3D body on demand; a body assigned through SetRigid takes precedence.
 */
#include "gun/Bullet3D.h"

#include "gun/CustomRigidBody3D.h"
#include "platform/Rigidbody.h"

IRigid2D* Bullet3D::Rigid() {
    if (!_rigid)
        if (auto* body = GetComponent<platform::Rigidbody>()) _rigid = std::make_shared<CustomRigidBody3D>(*body);
    return _rigid.get();
}
