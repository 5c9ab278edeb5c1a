/*
 * Passes each query about a gun on to the wrapped gun, apart from the lock, which is worked out
 * through PrefManager at every call; no copy of the lock state is held here.
 */
#include "persistence/UpdatedGunDetailsDecorator.h"

#include "persistence/PrefManager.h"
#include "platform/Error.h"

UpdatedGunDetailsDecorator::UpdatedGunDetailsDecorator(std::shared_ptr<const IGunDetails> gunDetails)
    : _gunDetails(std::move(gunDetails)) {
    // The forwarding methods dereference the pointer without a check, so null is refused here.
    if (!_gunDetails) throw platform::Error("UpdatedGunDetailsDecorator: no gun to wrap");
}

std::string UpdatedGunDetailsDecorator::Id() const { return _gunDetails->Id(); }
bool UpdatedGunDetailsDecorator::Locked() const {
    // A gun without preLocked reads as unlocked whatever SetLocked has stored for it.
    return _gunDetails->LockDetails().preLocked && PrefManager::IsLocked(_gunDetails->Id());
}
void UpdatedGunDetailsDecorator::SetLocked(bool locked) { PrefManager::SetLocked(_gunDetails->Id(), locked); }
std::string UpdatedGunDetailsDecorator::Name() const { return _gunDetails->Name(); }
const ::LockDetails& UpdatedGunDetailsDecorator::LockDetails() const { return _gunDetails->LockDetails(); }
std::string UpdatedGunDetailsDecorator::GunPrefab() const { return _gunDetails->GunPrefab(); }
float UpdatedGunDetailsDecorator::SelectionScale() const { return _gunDetails->SelectionScale(); }
const std::vector<Stat>& UpdatedGunDetailsDecorator::BaseStats() const { return _gunDetails->BaseStats(); }
