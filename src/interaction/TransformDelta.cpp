/*
 * Joins a move delta and a rotation delta: writing, capturing the start pose and reading fields
 * reach both halves, while Normalized and RequireTravel use only the half the flag picks.
 */
#include "interaction/TransformDelta.h"

#include "platform/FieldReader.h"

float TransformDelta::Normalized() const {
    return _isPositionMainDriver ? GetNormalizedOfPosition() : GetNormalizedOfRotation();
}

void TransformDelta::SetNormalized(float normalized) {
    MoveDelta::SetNormalized(normalized);
    RotDelta::SetNormalized(normalized);
}

void TransformDelta::CaptureStartPose(const platform::Transform& transform) {
    MoveDelta::CaptureStartPose(transform);
    RotDelta::CaptureStartPose(transform);
}

// RequireTravel picks its half by the flag read last here, so it belongs after this call.
void TransformDelta::ReadFields(platform::FieldReader& fields) {
    ReadPointFields(fields);
    ReadPositionFields(fields);
    ReadRotationFields(fields);
    fields.Read("isPositionMainDriver", _isPositionMainDriver);
}

void TransformDelta::RequireTravel(platform::FieldReader& fields) {
    if (_isPositionMainDriver)
        MoveDelta::RequireTravel(fields);
    else
        RotDelta::RequireTravel(fields);
}
