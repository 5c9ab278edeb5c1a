#include "gun/AmmunitionComponents.h"

#include "gun/Ak47BoltCarrier.h"
#include "gun/AmericanRiffleBoltCarrier.h"
#include "gun/Bullet.h"
#include "gun/M249BoltCarrier.h"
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
    Bullet::Register(registry);

    SimpleBoltCarrier::Register(registry);
    Ak47BoltCarrier::Register(registry);
    ShotGunHandleBoltCarrier::Register(registry);
    AmericanRiffleBoltCarrier::Register(registry);
    M249BoltCarrier::Register(registry);
    SniperBoltCarrier::Register(registry);
}
