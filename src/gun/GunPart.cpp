/*
 * Finds the gun a part belongs to and remembers it.
 */
#include "gun/GunPart.h"

#include "gun/Gun.h"

::Gun* GunPart::Gun() {
    // A failed lookup is not remembered, so the next call searches again.
    if (!_gun) _gun = Object().GetComponentInParent<::Gun>();
    return _gun.Get();
}
