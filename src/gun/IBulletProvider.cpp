/*
 * Implements a non-owning reference to a store, which reads as null once the object behind it is
 * gone.
 */
#include "gun/IBulletProvider.h"

#include "platform/Object.h"

BulletProviderRef::BulletProviderRef(IBulletProvider* provider) : _provider(provider) {
    // Only a platform::Object offers a life token, so any other provider has to outlive the
    // reference.
    if (const auto* object = dynamic_cast<const platform::Object*>(provider)) {
        _life = object->LifeToken();
        _tracked = true;
    }
}

IBulletProvider* BulletProviderRef::Get() const {
    if (_tracked && _life.expired()) return nullptr;
    return _provider;
}
