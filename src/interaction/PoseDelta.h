#pragma once

#include "core/TransformDirection.h"
#include "platform/Object.h"

#include <string_view>

namespace platform {
class FieldReader;
class SceneObject;
class Transform;
} // namespace platform

// A part's way from its rest pose (normalized 0) to its far pose (1), and the transform it moves. The
// poses come either from two marker transforms placed in the gun (their local values) or from the moved
// transform's pose when it is set plus a configured travel. The kinds below carry the position, the
// rotation, or both.
class PoseDelta {
public:
    virtual ~PoseDelta() = default;

    // Take the poses from the two markers.
    bool UsePoints() const { return _usePoints; }
    void SetUsePoints(bool usePoints) { _usePoints = usePoints; }
    platform::Transform* MinPoint() const;
    void SetMinPoint(platform::Transform* point);
    platform::Transform* MaxPoint() const;
    void SetMaxPoint(platform::Transform* point);

    platform::Transform* Transform() const;
    // Keeps the transform and takes its current local pose as the start pose.
    void SetTransform(platform::Transform* transform);

    // Where the moved transform is along the way, and moving it there.
    virtual float Normalized() const = 0;
    virtual void SetNormalized(float normalized) = 0;

    // Refuses, at load, a delta that would leave its part without travel along the way its normalized
    // value is measured (its ratios would divide by zero). Called by parts after ReadFields.
    virtual void RequireTravel(platform::FieldReader& fields) = 0;

protected:
    PoseDelta() = default;
    PoseDelta(const PoseDelta&) = default;
    PoseDelta& operator=(const PoseDelta&) = default;

    virtual void CaptureStartPose(const platform::Transform& transform) = 0;
    // The moved transform; a delta used before it was given one is a programming error.
    platform::Transform& Moved() const;
    // The markers, when the poses come from them; a missing one is a content error.
    const platform::Transform& MinMarker() const;
    const platform::Transform& MaxMarker() const;

    // Content fields "usePoints", "minPoint", "maxPoint" (both markers needed with usePoints).
    void ReadPointFields(platform::FieldReader& fields);
    static void ReadDirection(platform::FieldReader& fields, std::string_view key, TransformDirection& out);

    bool _usePoints = false;
    platform::Ref<platform::SceneObject> _minPoint;
    platform::Ref<platform::SceneObject> _maxPoint;
    platform::Ref<platform::SceneObject> _transform;
};
