#pragma once

#include "simulation/GunAutoSimulator.h"

class RevolverBulletProviderHolder;

// The revolver: Load taps the cylinder latch so the cylinder swings out, and with the cylinder out and
// still it pushes the crane back into the frame, so the gun can be worked by the buttons alone; Reload
// pushes the ejector rod when a chamber holds anything and then fills every empty chamber.
class RevolverAutoSimulator : public GunAutoSimulator {
public:
    bool CanReload() const override;
    bool CanLoad() const override;
    bool HasLoad() const override { return true; }
    void Reload() override;
    void Load() override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // The pull is through once it has fired and the hammer is down again: the hand has turned the next
    // chamber under the hammer and the cylinder stop holds it. A finger lifted sooner lets the cylinder
    // turn back, leaving the spent case under the hammer.
    bool PullDone(bool fired) const override;

private:
    RevolverBulletProviderHolder* Crane() const;
    // Out all the way, nothing loading, spinning or pushing the rod.
    static bool CanClose(const RevolverBulletProviderHolder& crane);
    platform::Routine CloseRoutine(RevolverBulletProviderHolder* crane);
    platform::Routine ReloadRoutine(RevolverBulletProviderHolder* crane);
};
