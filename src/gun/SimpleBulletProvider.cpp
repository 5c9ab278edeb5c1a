/*
 * Sets up a built-in store from its content and can fill it when the component starts.
 */
#include "gun/SimpleBulletProvider.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void SimpleBulletProvider::Start() {
    // Fills to the store's full capacity, not by one reload's worth: with room for 8 and a reload
    // of 1 it starts at 8.
    if (_loadAtStart) SetCurrentBullets(MaxBullets());
}

void SimpleBulletProvider::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleBulletProvider>(
        "SimpleBulletProvider", [](SimpleBulletProvider& provider, platform::FieldReader& fields) {
            provider.LoadFields(fields);
            fields.Require("_maxReloadableBullet", provider._maxReloadableBullet);
            // A reload that may add nothing would leave the store empty for good.
            if (provider._maxReloadableBullet < 1)
                fields.Fail("_maxReloadableBullet", "a reload must be able to add at least one round");
            fields.Read("_loadAtStart", provider._loadAtStart);
        });
}
