/*
 * Turns a normalized value into a pose on a track of markers. The stops and their shares sit in
 * two lists matched by index, filled by AddPoint or ReadFields; CalculateValues walks the running
 * sum of shares to find the stretch and blends between its two markers.
 */
#include "interaction/WayPath.h"

#include "interaction/SpatialMath.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <numeric>

namespace {
// A marker whose object is gone gives null here, while Marker throws for the same case.
platform::Transform* TransformOf(const platform::Ref<platform::SceneObject>& object) {
    platform::SceneObject* target = object.Get();
    return target ? &target->Transform() : nullptr;
}
} // namespace

platform::Transform* WayPath::StartPoint() const { return TransformOf(_startPoint); }

void WayPath::SetStartPoint(platform::Transform* point) {
    _startPoint.Reset(point ? &point->Object() : nullptr);
}

// Both lists grow together, even for a null point, so one index serves both.
void WayPath::AddPoint(const WayPathPoint& point) {
    _points.emplace_back(point.point ? &point.point->Object() : nullptr);
    _speedFactors.push_back(point.speedFactor);
}

// An index past the end throws std::out_of_range.
WayPathPoint WayPath::PathPoint(std::size_t index) const {
    return {TransformOf(_points.at(index)), _speedFactors.at(index)};
}

platform::Transform* WayPath::EndPoint() const {
    return _points.empty() ? StartPoint() : TransformOf(_points.back());
}

float WayPath::TotalFactor() const {
    return std::accumulate(_speedFactors.begin(), _speedFactors.end(), 0.f);
}

platform::Transform& WayPath::Marker(const platform::Ref<platform::SceneObject>& marker) const {
    platform::SceneObject* object = marker.Get();
    if (!object) throw platform::Error("A way path marker is missing");
    return object->Transform();
}

WayPath::Pose WayPath::CalculateValues(float normalized) const {
    // Shares 1 and 3 at 0.5 give target 2: the first sum, 1, is not above it, the second, 4, is,
    // so the blend in the second stretch is (2 - 1) / 3.
    const float target = TotalFactor() * normalized;
    float sum = 0;
    for (std::size_t i = 0; i < _points.size(); ++i) {
        const float factor = _speedFactors[i];
        sum += factor;
        // A target right on a boundary belongs to the next stretch, at its start.
        if (!(target < sum)) continue;
        const platform::Transform& from = Marker(i == 0 ? _startPoint : _points[i - 1]);
        const platform::Transform& to = Marker(_points[i]);
        // The clamp holds values below 0 at the start marker; a stretch with share 0 is not
        // divided by.
        const float t = factor > 0 ? std::clamp((target - (sum - factor)) / factor, 0.f, 1.f) : 0.f;
        return {glm::mix(from.Position(), to.Position(), t),
                SpatialMath::Nlerp(from.Rotation(), to.Rotation(), t)};
    }
    // Reached from 1 upwards, when all shares are 0, or when there are no stops.
    const platform::Transform& last = Marker(_points.empty() ? _startPoint : _points.back());
    return {last.Position(), last.Rotation()};
}

void WayPath::ReadFields(platform::FieldReader& fields) {
    // The round starts at the start point and passes every stop.
    fields.Require("startPoint", _startPoint);
    fields.Read("pathPoints", _points);
    fields.RequireEveryEntry("pathPoints");
    fields.Read("speedFactors", _speedFactors);
    // CalculateValues indexes the shares by stop without a bounds check, so the lengths must
    // agree.
    if (_speedFactors.size() != _points.size())
        fields.Fail("speedFactors", "needs one share per entry of pathPoints");
    // A negative share would make the running sum fall and break the search for the stretch.
    for (float factor : _speedFactors)
        if (factor < 0) fields.Fail("speedFactors", "shares must be 0 or more");
}
