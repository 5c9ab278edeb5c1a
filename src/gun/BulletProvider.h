#pragma once

#include "gun/IBulletProvider.h"
#include "platform/Component.h"

namespace platform {
class FieldReader;
}

// The count-keeping store on a scene object. The count starts at 0 and only the store family writes it.
class BulletProvider : public platform::Component, public IBulletProvider {
public:
    int CurrentBullets() const override { return _currentBullets; }
    int MaxBullets() const override { return _maxBullets; }
    int MaxReloadableBullet() const override = 0;
    // -1 adds MaxReloadableBullet, any other negative count nothing, else at most MaxReloadableBullet;
    // the count stays within [0, MaxBullets].
    void Reload(int bulletsCount) override;
    bool TakeBullet() override;

    void WriteState(nlohmann::json& state) const override;

protected:
    void SetCurrentBullets(int count) { _currentBullets = count; }
    // Reads "_maxBullets"; every store's content loader calls it.
    void LoadFields(platform::FieldReader& fields);

    int _maxBullets = 0;

private:
    int _currentBullets = 0;
};
