#include "gun/SimpleBulletProvider.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void SimpleBulletProvider::Start() {
    if (_loadAtStart) SetCurrentBullets(MaxBullets());
}

void SimpleBulletProvider::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleBulletProvider>(
        "SimpleBulletProvider", [](SimpleBulletProvider& provider, platform::FieldReader& fields) {
            provider.LoadFields(fields);
            fields.Require("_maxReloadableBullet", provider._maxReloadableBullet);
            fields.Read("_loadAtStart", provider._loadAtStart);
        });
}
