/*
 * Passes one component registry to the static Register of each cartridge store, holder, cartridge
 * and bolt carrier type, which makes them available to content. It keeps no state of its own. A
 * further type of this kind needs its include and its call added here.
 */
#include "gun/AmmunitionComponents.h"

#include "gun/Ak47BoltCarrier.h"
#include "gun/AmericanRiffleBoltCarrier.h"
#include "gun/Bullet.h"
#include "gun/BulletBelt.h"
#include "gun/M249BoltCarrier.h"
#include "gun/M249BulletBeltContent.h"
#include "gun/M249BulletProviderHolder.h"
#include "gun/Magazine.h"
#include "gun/MagazineHolder.h"
#include "gun/ShotGunHandleBoltCarrier.h"
#include "gun/SimpleBoltCarrier.h"
#include "gun/SimpleBulletProvider.h"
#include "gun/SimpleBulletProviderHolder.h"
#include "gun/SniperBoltCarrier.h"

void RegisterAmmunitionComponents(platform::ComponentRegistry& registry) {
    SimpleBulletProvider::Register(registry);
    Magazine::Register(registry);
    SimpleBulletProviderHolder::Register(registry);
    MagazineHolder::Register(registry);
    BulletBelt::Register(registry);
    M249BulletBeltContent::Register(registry);
    M249BulletProviderHolder::Register(registry);
    Bullet::Register(registry);

    // Concrete variants only: BoltCarrier has pure virtual policies and cannot be created itself.
    SimpleBoltCarrier::Register(registry);
    Ak47BoltCarrier::Register(registry);
    ShotGunHandleBoltCarrier::Register(registry);
    AmericanRiffleBoltCarrier::Register(registry);
    M249BoltCarrier::Register(registry);
    SniperBoltCarrier::Register(registry);
}
