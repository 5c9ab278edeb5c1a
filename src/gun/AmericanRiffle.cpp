/*
 * Links the rifle's dust cover to its bolt and adds the cover to the gun's part list. A write of
 * the bolt position raises HandleMoved, and the subscription made during initialization opens a
 * shut cover once that position is above 0. Closing is left to the cover itself.
 */
#include "gun/AmericanRiffle.h"

#include "gun/AmericanRiffleBulletGate.h"
#include "gun/BoltCarrier.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

::SafetySwitch* AmericanRiffle::SafetySwitch() const { return _safetySwitch.Get(); }

std::vector<GunPart*> AmericanRiffle::GunParts() const {
    std::vector<GunPart*> parts = GunWithMagazine::GunParts();
    if (_bulletGate) parts.push_back(_bulletGate.Get());
    return parts;
}

platform::Routine AmericanRiffle::OnInitEnumerator() {
    // Subscribed before the base routine is awaited, so bolt writes made while that routine runs
    // already reach the cover. The Initialized() test keeps a repeated run from subscribing twice.
    if (!Initialized() && boltCarrier)
        _subscriptions.emplace_back(boltCarrier->HandleMoved, [this](float position) {
            // The bolt leaving its rest is what springs the cover; a write at rest is no movement.
            AmericanRiffleBulletGate* gate = _bulletGate.Get();
            if (gate && !gate->Open() && position > 0) gate->SetOpen(true);
        });
    co_await GunWithMagazine::OnInitEnumerator();
}

void AmericanRiffle::Register(platform::ComponentRegistry& registry) {
    registry.Register<AmericanRiffle>("AmericanRiffle",
                                      [](AmericanRiffle& gun, platform::FieldReader& fields) {
                                          gun.LoadFields(fields);
                                          fields.Read("_safetySwitch", gun._safetySwitch);
                                          fields.Require("_bulletGate", gun._bulletGate);
                                      });
}
