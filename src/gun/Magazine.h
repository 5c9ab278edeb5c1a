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
    // Nothing while the magazine is leaving the well.
    bool TakeBullet() override;
    // The magazine has been let go beyond the leave point and is on its way out, until a reload seats it
    // again: it feeds nothing meanwhile, whatever it still holds.
    bool Leaving() const { return _leaving; }
    void SetLeaving(bool leaving) { _leaving = leaving; }
    // The top cartridge object, or null when the magazine shows none.
    virtual platform::SceneObject* DummyBullet() const { return dummyBullet.Get(); }

    static void Register(platform::ComponentRegistry& registry);

    platform::Ref<platform::SceneObject> dummyBullet;

    void WriteState(nlohmann::json& state) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _leaving = false;
};
