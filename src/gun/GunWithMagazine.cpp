/*
 * Drives a reload from the magazine holder's events: movement of the holder blocks the trigger, a
 * magazine that leaves makes the holder reload, and OnReloadEnd frees the gun again.
 */
#include "gun/GunWithMagazine.h"

#include "gun/MagazineHolder.h"
#include "platform/AnimationClip.h"
#include "platform/FieldReader.h"

::MagazineHolder* GunWithMagazine::MagazineHolder() const {
    // Null when there is no holder or it is of another kind.
    return dynamic_cast<::MagazineHolder*>(bulletProviderHolder.Get());
}

std::vector<GunPart*> GunWithMagazine::GunParts() const {
    std::vector<GunPart*> parts = Gun::GunParts();
    if (::MagazineHolder* holder = MagazineHolder()) parts.push_back(holder);
    return parts;
}

platform::Routine GunWithMagazine::OnInitEnumerator() {
    ::MagazineHolder* holder = MagazineHolder();
    // Subscribes before the base routine is awaited, and not again once initialized, which would
    // double the handlers.
    if (holder && !Initialized()) {
        _subscriptions.emplace_back(holder->MagazineLeaved, [this] { OnMagazineLeaved(); });
        _subscriptions.emplace_back(holder->MagazineReturned, [this] { OnReloadEnd(); });
        _subscriptions.emplace_back(holder->TransitionStateChanged(), [this](IIntractableGunPart*, bool moving) {
            // The end of the movement does not clear the flag; that is left to OnReloadEnd.
            if (moving) SetReloading(true);
        });
    }
    co_await Gun::OnInitEnumerator();
}

void GunWithMagazine::OnMagazineLeaved() {
    ::MagazineHolder* holder = MagazineHolder();
    if (!holder) return;
    holder->Reload([this] {
        if (!reloadClip)
            OnReloadEnd();
        else
            PlayAnimationClip(reloadClip, true, [this] { OnReloadEnd(); });
    });
}

void GunWithMagazine::LoadFields(platform::FieldReader& fields) {
    Gun::LoadFields(fields);
    platform::AnimationClip::ReadField(fields, "reloadClip", reloadClip);
}
