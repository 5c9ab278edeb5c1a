#pragma once

#include "gun/BulletProvider.h"
#include "gun/BulletProviderHolder.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
}

// The holder of a store that cannot be taken out (a shotgun's tube, a launcher): always that store.
class SimpleBulletProviderHolder : public BulletProviderHolder {
public:
    void UpdateBulletProvider() override;

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<::BulletProvider> _bulletProvider;
};
