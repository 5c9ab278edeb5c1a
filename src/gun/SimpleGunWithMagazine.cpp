/*
 * Describes a gun whose shoot type and safety switch come from its content, on top of the fields
 * every gun loads.
 */
#include "gun/SimpleGunWithMagazine.h"

#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

::SafetySwitch* SimpleGunWithMagazine::SafetySwitch() const { return safetySwitch.Get(); }

void SimpleGunWithMagazine::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleGunWithMagazine>(
        "SimpleGunWithMagazine", [](SimpleGunWithMagazine& gun, platform::FieldReader& fields) {
            gun.LoadFields(fields);
            fields.ReadEnum("gunShootType", gun.gunShootType,
                            {{"None", ::GunShootType::None},
                             {"Single", ::GunShootType::Single},
                             {"Continues", ::GunShootType::Continues}});
            // Read without being required: a gun may have no switch, so callers of SafetySwitch()
            // must expect null.
            fields.Read("safetySwitch", gun.safetySwitch);
        });
}
