/*
 * Answers muzzle questions by looking through the attachments on each call, with nothing cached,
 * so switching an attachment's object on or off takes effect at the next query.
 */
#include "gun/ShootDetailsProvider.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

const MuzzleEnd* ShootDetailsProvider::FittedMuzzleEnd() const {
    // List order decides when several attachments are active. The result points into _muzzleBrakes
    // and holds only while that vector is unchanged.
    for (const MuzzleEnd& end : _muzzleBrakes)
        if (end.transform && end.transform->ActiveInHierarchy()) return &end;
    return nullptr;
}

platform::Transform* ShootDetailsProvider::MuzzleFlashPoint() const {
    const MuzzleEnd* fitted = FittedMuzzleEnd();
    // The bare barrel's point is used only when nothing is fitted. A fitted attachment whose point
    // is empty gives null, not the default.
    const platform::Ref<platform::SceneObject>& point = fitted ? fitted->point : _defPoint;
    return point ? &point->Transform() : nullptr;
}

bool ShootDetailsProvider::IsSliencer() const {
    const MuzzleEnd* fitted = FittedMuzzleEnd();
    return fitted && fitted->isSliencer;
}

void ShootDetailsProvider::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShootDetailsProvider>(
        "ShootDetailsProvider", [](ShootDetailsProvider& provider, platform::FieldReader& fields) {
            fields.Require("_defPoint", provider._defPoint);
            fields.ReadRecords("_muzzleBrakes", provider._muzzleBrakes,
                               [](platform::FieldReader& record, MuzzleEnd& end) {
                                   record.Require("transform", end.transform);
                                   record.Require("point", end.point);
                                   record.Read("isSliencer", end.isSliencer);
                               });
        });
}
