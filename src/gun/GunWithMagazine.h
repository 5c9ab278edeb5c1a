#pragma once

#include "gun/Gun.h"

class MagazineHolder;

// A gun fed from a detachable magazine: pulling the magazine out starts a reload, which ends when a full
// one is seated (with the gun's reload clip when it has one) or when a partly pulled one slides back.
class GunWithMagazine : public Gun {
public:
    std::shared_ptr<const platform::AnimationClip> reloadClip; // may be absent

    ::MagazineHolder* MagazineHolder() const;
    // The base list with the magazine holder once more at its end.
    std::vector<GunPart*> GunParts() const override;

    void LoadFields(platform::FieldReader& fields);

protected:
    platform::Routine OnInitEnumerator() override;

private:
    void OnMagazineLeaved();
};
