/*
 * Keeps a cartridge's fired and front state and applies both to its scene object: firing hides the
 * head, and coming to the front moves the object and lifts its renderers. Register also sets up
 * the derived kinds, which share this class's field loader.
 */
#include "gun/Bullet.h"

#include "gun/Bullet2D.h"
#include "gun/Bullet3D.h"
#include "gun/BulletPKM.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

void Bullet::SetShooted(bool shooted) {
    _shooted = shooted;
    // The head is optional: without one only the flag changes.
    if (platform::SceneObject* head = _bulletHead.Get()) head->SetActive(!shooted);
}

IRigid2D* Bullet::Rigid() { return _rigid.get(); }

void Bullet::SetRigid(std::shared_ptr<IRigid2D> rigid) { _rigid = std::move(rigid); }

void Bullet::SetFront(bool front) {
    // Without this return, a repeated true would move the object another 7 units.
    if (front == _front) return;
    _front = front;
    if (front) BringToFront(7);
}

void Bullet::BringToFront(float towardsViewer) {
    platform::Transform& transform = Transform();
    // Smaller z is nearer to the viewer: from z = 2, a step of 7 ends at -5.
    transform.SetPosition(transform.Position() - glm::vec3(0, 0, towardsViewer));
    for (platform::Renderer* renderer : Object().GetComponentsInChildren<platform::Renderer>(true))
        renderer->SetFront(true);
}

void Bullet::LoadFields(platform::FieldReader& fields) { fields.Read("_bulletHead", _bulletHead); }

void Bullet::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Shooted"] = _shooted;
    // Asks the virtual getter, because BulletPKM keeps a flag of its own.
    state["Front"] = Front();
}

void Bullet::Register(platform::ComponentRegistry& registry) {
    registry.Register<Bullet>("Bullet", [](Bullet& bullet, platform::FieldReader& fields) { bullet.LoadFields(fields); });
    registry.Register<Bullet2D>("Bullet2D", [](Bullet2D& bullet, platform::FieldReader& fields) { bullet.LoadFields(fields); });
    registry.Register<Bullet3D>("Bullet3D", [](Bullet3D& bullet, platform::FieldReader& fields) { bullet.LoadFields(fields); });
    registry.Register<BulletPKM>("BulletPKM", [](BulletPKM& bullet, platform::FieldReader& fields) { bullet.LoadFields(fields); });
}
