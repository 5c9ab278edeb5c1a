#pragma once

#include "platform/Object.h"

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform {
class FieldReader;
class SceneObject;
class Transform;
} // namespace platform

// One stop of a way path: its marker and the share of the 0..1 range spent on the way to it (a larger
// share makes the piece move more slowly along that stretch).
struct WayPathPoint {
    platform::Transform* point = nullptr;
    float speedFactor = 0;
};

// A track from a start marker through a list of stops, each stretch taking its weighted share of the
// normalized range. The bolt carrier carries a cartridge from the top of the store into the chamber this
// way. Markers are read in world space at each call, so the track follows the gun.
class WayPath {
public:
    struct Pose {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    platform::Transform* StartPoint() const;
    void SetStartPoint(platform::Transform* point);
    void AddPoint(const WayPathPoint& point);
    std::size_t PointCount() const { return _points.size(); }
    WayPathPoint PathPoint(std::size_t index) const;
    // The last stop, or the start when there is none.
    platform::Transform* EndPoint() const;
    // The sum of the stops' shares.
    float TotalFactor() const;

    // The world pose at n: the stretch that n falls in, blended by how far into its share n is; n of 1
    // and above gives the last stop.
    Pose CalculateValues(float normalized) const;

    // Content fields: "startPoint" (a reference), "pathPoints" (references to the stops, in order) and
    // "speedFactors" (one share, 0 or more, per stop).
    void ReadFields(platform::FieldReader& fields);

private:
    platform::Transform& Marker(const platform::Ref<platform::SceneObject>& marker) const;

    platform::Ref<platform::SceneObject> _startPoint;
    // The stops as two parallel lists, so that content references can be bound in place.
    std::vector<platform::Ref<platform::SceneObject>> _points;
    std::vector<float> _speedFactors;
};
