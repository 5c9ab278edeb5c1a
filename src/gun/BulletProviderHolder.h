#pragma once

#include "gun/IBulletProvider.h"
#include "gun/SimpleIntractableGunPart.h"
#include "platform/Event.h"

// Attaches a store of cartridges to the gun as an interactive part. Each kind of holder decides which
// store is attached (UpdateBulletProvider); the gun hands it on to the bolt carrier.
class BulletProviderHolder : public SimpleIntractableGunPart {
public:
    // Raised with the newly attached store.
    platform::Event<IBulletProvider*> ProvideChanged;

    // The attached store; when none is attached yet, the holder is asked to attach one first.
    IBulletProvider* BulletProvider();
    // The attached store as it is, without attaching one: null when none is attached.
    const IBulletProvider* AttachedBulletProvider() const { return _bulletProvider.Get(); }
    // Attaches the store and raises ProvideChanged, unless it is the one already attached.
    void SetBulletProvider(IBulletProvider* provider);

    virtual void UpdateBulletProvider() = 0;

    void WriteState(nlohmann::json& state) const override;

private:
    BulletProviderRef _bulletProvider;
};
