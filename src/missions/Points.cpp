/*
 * Turns a hit on a zone into one TakeDamage call on its target, looking the target up at the first
 * hit and keeping it for later ones.
 */
#include "missions/Points.h"

#include "missions/ShootedScript.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void Points::AddPoints() {
    if (!IsActiveAndEnabled()) return;
    if (!shootedScript) shootedScript = Object().Root().GetComponent<ShootedScript>();
    if (shootedScript) shootedScript->TakeDamage(points, isPerfect, isHeadShot);
}

void Points::Register(platform::ComponentRegistry& registry) {
    registry.Register<Points>("Points", [](Points& zone, platform::FieldReader& fields) {
        fields.Read("shootedScript", zone.shootedScript);
        // The only required field: omitted flags stay false and AddPoints finds an omitted target.
        fields.Require("points", zone.points);
        fields.Read("isHeadShot", zone.isHeadShot);
        fields.Read("isPerfect", zone.isPerfect);
    });
}
