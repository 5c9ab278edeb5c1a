#pragma once

#include "gun/IRigid2D.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <memory>

namespace platform {
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

// One cartridge object: the one a bolt carrier chambers, and the case it throws out after the shot. A
// fired cartridge hides its projectile head, so what remains on screen is the empty case.
class Bullet : public platform::Component {
public:
    bool Shooted() const { return _shooted; }
    // Shows the head exactly while the cartridge is unfired.
    void SetShooted(bool shooted);

    // The cartridge's physics body seen in the screen's plane; null when its object has none.
    virtual IRigid2D* Rigid();
    virtual void SetRigid(std::shared_ptr<IRigid2D> rigid);

    // Drawn in front of the gun. Switching it on moves the object towards the viewer and puts every
    // renderer under it in front of the others.
    virtual bool Front() const { return _front; }
    virtual void SetFront(bool front);

    platform::SceneObject* BulletHead() const { return _bulletHead.Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // Puts the object `towardsViewer` units nearer to the viewer and every renderer under it in front.
    void BringToFront(float towardsViewer);
    // Reads "_bulletHead"; the loaders of the cartridge kinds call it.
    void LoadFields(platform::FieldReader& fields);

    std::shared_ptr<IRigid2D> _rigid;

private:
    platform::Ref<platform::SceneObject> _bulletHead;
    bool _shooted = false;
    bool _front = false;
};
