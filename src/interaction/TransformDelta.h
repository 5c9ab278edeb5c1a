#pragma once

#include "interaction/MoveDelta.h"
#include "interaction/RotDelta.h"

// A pose delta that carries both position and rotation. Its normalized value is read from the position
// or from the rotation (IsPositionMainDriver); writing it moves both.
class TransformDelta final : public MoveDelta, public RotDelta {
public:
    bool IsPositionMainDriver() const { return _isPositionMainDriver; }
    void SetIsPositionMainDriver(bool positionDrives) { _isPositionMainDriver = positionDrives; }

    float Normalized() const override;
    void SetNormalized(float normalized) override;

    // The fields of both halves and "isPositionMainDriver".
    void ReadFields(platform::FieldReader& fields) override;
    // Travel is needed along the half that the normalized value is read from.
    void RequireTravel(platform::FieldReader& fields) override;

protected:
    void CaptureStartPose(const platform::Transform& transform) override;

private:
    bool _isPositionMainDriver = false;
};
