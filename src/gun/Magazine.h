#pragma once

#include "gun/BulletProvider.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class SceneObject;
} // namespace platform

// A detachable magazine. A shown magazine is full and a hidden one empty: the builder swaps magazine
// variants by showing one and hiding the others. Its visible top cartridge goes when the last cartridge
// is taken and comes back with a reload.
class Magazine : public BulletProvider {
public:
    int MaxReloadableBullet() const override { return MaxBullets(); }
    void Reload(int bulletsCount) override;
    bool TakeBullet() override;
    // The top cartridge object, or null when the magazine shows none.
    virtual platform::SceneObject* DummyBullet() const { return dummyBullet.Get(); }

    static void Register(platform::ComponentRegistry& registry);

    platform::Ref<platform::SceneObject> dummyBullet;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
