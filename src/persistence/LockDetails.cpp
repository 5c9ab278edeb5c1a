/*
 * Fills the unlock terms of an item from its content record, one named field at a time.
 */
#include "persistence/LockDetails.h"

#include "platform/FieldReader.h"

void ReadLockDetails(platform::FieldReader& fields, LockDetails& details) {
    fields.Read("preLocked", details.preLocked);
    fields.Read("coins", details.coins);
    fields.Read("hasVideoUnLock", details.hasVideoUnLock);
    fields.Read("unLockVideoCount", details.unLockVideoCount);
}
