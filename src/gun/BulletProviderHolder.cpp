/*
 * Holds the attached store, attaching one on request and announcing each change.
 */
#include "gun/BulletProviderHolder.h"

#include <nlohmann/json.hpp>

IBulletProvider* BulletProviderHolder::BulletProvider() {
    if (!_bulletProvider) UpdateBulletProvider();
    return _bulletProvider.Get();
}

void BulletProviderHolder::SetBulletProvider(IBulletProvider* provider) {
    if (provider == _bulletProvider.Get()) return;
    // Stored before the event, so a listener asking the holder already gets the new store.
    _bulletProvider = BulletProviderRef(provider);
    ProvideChanged.Raise(provider);
}

void BulletProviderHolder::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    // Reads the reference directly, so that writing state does not attach a store.
    if (IBulletProvider* provider = _bulletProvider.Get()) state["CurrentBullets"] = provider->CurrentBullets();
}
