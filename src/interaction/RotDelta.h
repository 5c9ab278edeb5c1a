#pragma once

#include "interaction/PoseDelta.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The rotation half of a pose delta: a turn between two local rotations.
class RotDelta : public virtual PoseDelta {
public:
    // Rotation axis and the far pose's angle in degrees (without markers).
    TransformDirection RotDirection() const { return _rotDirection; }
    void SetRotDirection(TransformDirection direction) { _rotDirection = direction; }
    float DeltaRot() const { return _deltaRot; }
    void SetDeltaRot(float degrees) { _deltaRot = degrees; }

    glm::quat StartRotation() const;
    // The start rotation followed by the turn of DeltaRot degrees about the axis.
    glm::quat EndRotation() const;
    // Normalised blend of the two rotations at n (limited to [0, 1]).
    glm::quat GetLocalRotation(float normalized) const;
    // How far the moved transform has turned from the start, as a share of the whole turn.
    float GetNormalizedOfRotation() const;
    // An angle in degrees as a share of the whole turn.
    float GetDeltaNormalizedOfAngle(float angle) const;

    float Normalized() const override { return GetNormalizedOfRotation(); }
    void SetNormalized(float normalized) override;

    // Content fields: "usePoints", "minPoint", "maxPoint", "rotDirection" (Up, Down, Left, Right, Forward,
    // Backward), "deltaRot".
    virtual void ReadFields(platform::FieldReader& fields);
    // The two rotations must differ (a whole number of turns is no turn).
    void RequireTravel(platform::FieldReader& fields) override;

protected:
    void CaptureStartPose(const platform::Transform& transform) override;
    void ReadRotationFields(platform::FieldReader& fields);

    TransformDirection _rotDirection = TransformDirection::Up;
    float _deltaRot = 0;
    glm::quat _startRotation{1.f, 0.f, 0.f, 0.f};
};
