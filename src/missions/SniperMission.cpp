/*
 * Holds one pointer to the installed mission, which it does not own, and a plain mission that
 * Current returns while the pointer is null.
 */
#include "missions/SniperMission.h"

#include "core/ClassWide.h"

namespace {
ClassWide<SniperMission*> current;
ClassWide<SniperMission> plain;
} // namespace

SniperMission& SniperMission::Current() {
    SniperMission* installed = current.Get();
    return installed ? *installed : plain.Get();
}

void SniperMission::Install(SniperMission* mission) { current.Get() = mission; }

void SniperMission::Uninstall(SniperMission* mission) {
    // A mission that has already been replaced cannot remove its successor.
    if (current.Get() == mission) current.Get() = nullptr;
}
