/*
 * Converts between a part's local rotation and its normalized share of one turn. The ends come
 * from the markers or from the captured start rotation plus the configured turn, and are worked
 * out again on each call. Measuring divides one angle by the angle between the ends, which is why
 * RequireTravel must refuse a turn of zero.
 */
#include "interaction/RotDelta.h"

#include "interaction/SpatialMath.h"
#include "platform/FieldReader.h"
#include "platform/Transform.h"

#include <string>

glm::quat RotDelta::StartRotation() const {
    if (_usePoints) return MinMarker().LocalRotation();
    return _startRotation;
}

glm::quat RotDelta::EndRotation() const {
    if (_usePoints) return MaxMarker().LocalRotation();
    // The turn stands on the left, so it is applied after the start rotation and its axis is one
    // of the parent's frame, not of the already rotated part.
    return glm::angleAxis(glm::radians(_deltaRot), ExtensionScript::ToVector(_rotDirection)) * _startRotation;
}

glm::quat RotDelta::GetLocalRotation(float normalized) const {
    // The blend is not even in angle: on a 90 degree turn, 0.5 gives 45 degrees but 0.25 gives
    // about 21.6, which GetNormalizedOfRotation reads back as 0.24.
    return SpatialMath::Nlerp(StartRotation(), EndRotation(), normalized);
}

float RotDelta::GetNormalizedOfRotation() const {
    const glm::quat start = StartRotation();
    return SpatialMath::Angle(Moved().LocalRotation(), start) / SpatialMath::Angle(start, EndRotation());
}

float RotDelta::GetDeltaNormalizedOfAngle(float angle) const {
    return angle / SpatialMath::Angle(StartRotation(), EndRotation());
}

void RotDelta::SetNormalized(float normalized) { Moved().SetLocalRotation(GetLocalRotation(normalized)); }

void RotDelta::CaptureStartPose(const platform::Transform& transform) {
    _startRotation = transform.LocalRotation();
}

void RotDelta::ReadFields(platform::FieldReader& fields) {
    ReadPointFields(fields);
    ReadRotationFields(fields);
}

void RotDelta::RequireTravel(platform::FieldReader& fields) {
    if (!_usePoints) {
        // The start rotation is left out because it does not change the angle between the two
        // ends, and it need not be captured yet at load.
        const glm::quat turn =
            glm::angleAxis(glm::radians(_deltaRot), ExtensionScript::ToVector(_rotDirection));
        if (!(SpatialMath::Angle(glm::quat(1.f, 0.f, 0.f, 0.f), turn) > 0))
            fields.Fail("deltaRot", "the part needs a turn (missing, 0 or whole turns)");
        return;
    }
    // Marker rotations are compared only once the references resolve; the delta must stay in place
    // until then because the check holds this.
    fields.CheckWhenResolved("maxPoint", [this]() -> std::string {
        if (SpatialMath::Angle(MinMarker().LocalRotation(), MaxMarker().LocalRotation()) > 0) return "";
        return "the markers have the same rotation: the part has no turn";
    });
}

void RotDelta::ReadRotationFields(platform::FieldReader& fields) {
    ReadDirection(fields, "rotDirection", _rotDirection);
    fields.Read("deltaRot", _deltaRot);
}
