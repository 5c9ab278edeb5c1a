#pragma once

#include "menu/IGunDetails.h"

#include <memory>

// A gun of the catalogue seen with the player's progress (ResourceManager::UpdatedGunDetailsDecorator):
// locked while its terms say preLocked and the data store holds no unlock mark for its Id; setting
// Locked writes that mark. Everything else is the gun's own.
class UpdatedGunDetailsDecorator : public IGunDetails {
public:
    explicit UpdatedGunDetailsDecorator(std::shared_ptr<const IGunDetails> gunDetails);

    std::string Id() const override;
    bool Locked() const override;
    void SetLocked(bool locked) override;
    std::string Name() const override;
    const ::LockDetails& LockDetails() const override;

    std::string GunPrefab() const override;
    float SelectionScale() const override;
    const std::vector<Stat>& BaseStats() const override;

    const std::shared_ptr<const IGunDetails>& GunDetails() const { return _gunDetails; }

private:
    std::shared_ptr<const IGunDetails> _gunDetails;
};
