/*
 * Hands the base holder the one store named in the content each time an update is asked for, with
 * no search for another.
 */
#include "gun/SimpleBulletProviderHolder.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void SimpleBulletProviderHolder::UpdateBulletProvider() { SetBulletProvider(_bulletProvider.Get()); }

void SimpleBulletProviderHolder::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleBulletProviderHolder>(
        "SimpleBulletProviderHolder", [](SimpleBulletProviderHolder& holder, platform::FieldReader& fields) {
            holder.LoadFields(fields);
            // Required because it is the holder's only source of a store.
            fields.Require("_bulletProvider", holder._bulletProvider);
        });
}
