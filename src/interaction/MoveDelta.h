#pragma once

#include "interaction/PoseDelta.h"

#include <glm/glm.hpp>

// The position half of a pose delta: a straight travel between two local positions.
class MoveDelta : public virtual PoseDelta {
public:
    // Axis of travel in the parent's frame, and its length in the parent's units (without markers).
    TransformDirection MoveDirection() const { return _moveDirection; }
    void SetMoveDirection(TransformDirection direction) { _moveDirection = direction; }
    float DeltaPos() const { return _deltaPos; }
    void SetDeltaPos(float deltaPos) { _deltaPos = deltaPos; }

    glm::vec3 StartPosition() const;
    glm::vec3 EndPosition() const;
    // The local position at n (limited to [0, 1]).
    glm::vec3 GetLocalPosition(float normalized) const;
    // How far the moved transform is from the start, as a share of the whole travel (unsigned).
    float GetNormalizedOfPosition() const;
    // A distance, and a displacement (negative when it points back towards the start), as shares of
    // the whole travel.
    float GetDeltaNormalizedOfDistance(float distance) const;
    float GetDeltaNormalizedOfDistance(const glm::vec3& displacement) const;

    float Normalized() const override { return GetNormalizedOfPosition(); }
    void SetNormalized(float normalized) override;

    // Content fields: "usePoints", "minPoint", "maxPoint", "moveDirection" (Up, Down, Left, Right, Forward,
    // Backward), "deltaPos".
    virtual void ReadFields(platform::FieldReader& fields);
    // The two positions must lie at least MinTravel apart.
    void RequireTravel(platform::FieldReader& fields) override;

    static constexpr float MinTravel = 1e-3f;

protected:
    void CaptureStartPose(const platform::Transform& transform) override;
    void ReadPositionFields(platform::FieldReader& fields);

    TransformDirection _moveDirection = TransformDirection::Up;
    float _deltaPos = 0;
    glm::vec3 _startPoint{0.f};
};
