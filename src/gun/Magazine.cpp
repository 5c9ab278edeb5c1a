/*
 * Feeds cartridges from a magazine that fills when enabled and empties when disabled, and shows or
 * hides its top cartridge to match.
 */
#include "gun/Magazine.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

void Magazine::OnEnable() { SetCurrentBullets(MaxBullets()); }

void Magazine::OnDisable() { SetCurrentBullets(0); }

bool Magazine::TakeBullet() {
    // Tested before the count is touched, so a leaving magazine keeps its cartridges.
    if (_leaving) return false;
    const bool taken = BulletProvider::TakeBullet();
    if (CurrentBullets() == 0)
        if (platform::SceneObject* dummy = DummyBullet()) dummy->SetActive(false);
    return taken;
}

void Magazine::Reload(int bulletsCount) {
    // The leaving mark is not cleared here; the holder does that once the magazine is seated.
    BulletProvider::Reload(bulletsCount);
    if (CurrentBullets() > 0)
        if (platform::SceneObject* dummy = DummyBullet()) dummy->SetActive(true);
}

void Magazine::WriteState(nlohmann::json& state) const {
    BulletProvider::WriteState(state);
    state["Leaving"] = _leaving;
}

void Magazine::Register(platform::ComponentRegistry& registry) {
    registry.Register<Magazine>("Magazine", [](Magazine& magazine, platform::FieldReader& fields) {
        magazine.LoadFields(fields);
        fields.Read("dummyBullet", magazine.dummyBullet);
    });
}
