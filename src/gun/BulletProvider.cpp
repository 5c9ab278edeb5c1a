/*
 * Keeps a store's round count: Reload adds rounds up to the limit, and TakeBullet removes one or
 * reports an empty store.
 */
#include "gun/BulletProvider.h"

#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void BulletProvider::Reload(int bulletsCount) {
    int amount = 0;
    if (bulletsCount == -1)
        amount = MaxReloadableBullet();
    else if (bulletsCount >= 0)
        amount = std::min(bulletsCount, MaxReloadableBullet());
    // Holding 28 of 30 and adding 5 gives 30. The inner max keeps the clamp's bounds in order even
    // for a negative MaxBullets.
    _currentBullets = std::clamp(_currentBullets + amount, 0, std::max(MaxBullets(), 0));
}

bool BulletProvider::TakeBullet() {
    if (_currentBullets <= 0) return false;
    --_currentBullets;
    return true;
}

void BulletProvider::LoadFields(platform::FieldReader& fields) {
    fields.Require("_maxBullets", _maxBullets);
    if (_maxBullets < 1) fields.Fail("_maxBullets", "a store needs room for at least one round");
}

void BulletProvider::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["CurrentBullets"] = CurrentBullets();
    state["MaxBullets"] = MaxBullets();
}
