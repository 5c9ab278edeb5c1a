/*
 * Places world points on a chain of straight segments between markers. Calculate deals with paths
 * of no or one marker, then has FindPoint choose a segment and snap the point, and from that place
 * derives the normalized value, direction and blended rotation. Markers are resolved at each read,
 * and one whose object is gone throws.
 */
#include "interaction/SimpleTransformPath.h"

#include "core/ExtensionsUtils.h"
#include "interaction/SpatialMath.h"
#include "platform/Error.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <span>

namespace {
platform::Transform& MarkerTransform(const platform::Ref<platform::SceneObject>& marker) {
    platform::SceneObject* object = marker.Get();
    if (!object) throw platform::Error("A path marker is gone");
    return object->Transform();
}
} // namespace

platform::Transform& SimpleTransformPath::Iterator::operator*() const { return MarkerTransform(*_inner); }

void SimpleTransformPath::AddTransform(platform::Transform& marker) {
    _transforms.emplace_back(&marker.Object());
}

std::vector<SimpleTransformPath::Segment> SimpleTransformPath::GetAllSegments() const {
    std::vector<Segment> segments;
    // Written as i + 1 < size because size - 1 would wrap round on an empty path; with no or one
    // marker the list stays empty.
    for (std::size_t i = 0; i + 1 < _transforms.size(); ++i) segments.push_back({&Marker(i), &Marker(i + 1)});
    return segments;
}

float SimpleTransformPath::TotalLength() const {
    float length = 0;
    for (std::size_t i = 0; i + 1 < _transforms.size(); ++i)
        length += glm::distance(Position(i), Position(i + 1));
    return length;
}

platform::Transform& SimpleTransformPath::Marker(std::size_t index) const {
    return MarkerTransform(_transforms[index]);
}

glm::vec3 SimpleTransformPath::Position(std::size_t index) const { return Marker(index).Position(); }

SimpleTransformPath::Place SimpleTransformPath::FindPoint(const glm::vec3& point) const {
    // Needs at least two markers: an empty path would wrap this count round and a single one would
    // leave no segment to search. Calculate handles both before calling.
    const std::size_t segments = _transforms.size() - 1;
    // The segment whose start marker is nearest: every marker but the last starts one.
    const std::span<const platform::Ref<platform::SceneObject>> starts(_transforms.data(), segments);
    std::size_t i =
        ExtensionsUtils::FindMinIndex(starts, [&](const platform::Ref<platform::SceneObject>& marker) {
            return glm::distance(MarkerTransform(marker).Position(), point);
        });
    const glm::vec3 start = Position(i);
    const glm::vec3 end = Position(i + 1);
    glm::vec3 corrected;
    // Over 90 degrees means the point lies behind the plane through the start marker, square to
    // the segment.
    if (SpatialMath::Angle(point - start, end - start) > 90.f) {
        // Behind the segment's start: folded back onto the previous segment, or held at the first marker.
        if (i > 0) {
            // The distance to the marker is kept, not projected. With markers (0, 0, 0), (10, 0,
            // 0) and (10, 10, 0), the point (8, -1, 0) is nearest the second marker but behind it;
            // its distance of 2.24 is laid back along the first segment, giving (7.76, 0, 0).
            corrected =
                start + SpatialMath::NormalizedOrZero(Position(i - 1) - start) * glm::distance(point, start);
            --i;
        } else {
            corrected = start;
        }
    } else if (SpatialMath::Angle(point - end, start - end) > 90.f) {
        // Beyond the segment's end: carried on along the next segment, or held at the last marker.
        if (i + 1 < segments) {
            corrected =
                end + SpatialMath::NormalizedOrZero(Position(i + 2) - end) * glm::distance(point, end);
            ++i;
        } else {
            corrected = end;
        }
    } else {
        const glm::vec3 along = SpatialMath::NormalizedOrZero(end - start);
        // Drops the point square onto the segment. A segment without length has a zero direction,
        // which leaves the point on its start.
        corrected = start + along * glm::dot(point - start, along);
    }
    // The segment may have changed above, so the distance is measured from the start of the one
    // finally chosen; in the example that is 7.76 on segment 0.
    const glm::vec3 segmentStart = Position(i);
    const float distance =
        glm::dot(corrected - segmentStart, SpatialMath::NormalizedOrZero(Position(i + 1) - segmentStart));
    return {i, distance, corrected};
}

SimpleTransformPath::Calculation SimpleTransformPath::Calculate(const glm::vec3& point) const {
    if (_transforms.empty()) throw platform::Error("Path Not Found");
    Calculation result;
    if (_transforms.size() == 1) {
        // A single marker is a track without length: everything sits on it.
        result.correctedPosition = Position(0);
        result.rotation = Marker(0).Rotation();
        // Normalized and direction keep their zero defaults, as there is no segment to measure.
        return result;
    }
    const Place place = FindPoint(point);
    result.correctedPosition = place.corrected;

    float travelled = place.distance;
    // Adds the whole segments before the chosen one: 4 units into the second of two segments of 10
    // makes 14, so normalized is 0.7.
    for (std::size_t k = 0; k < place.segment; ++k) travelled += glm::distance(Position(k), Position(k + 1));
    const float total = TotalLength();
    // The clamp is needed because a point folded back over a short segment can pass its start and
    // give a negative distance. Markers all in one place give 0 instead of a division by zero.
    result.normalized = total > 0 ? std::clamp(travelled / total, 0.f, 1.f) : 0.f;

    const glm::vec3 start = Position(place.segment);
    const glm::vec3 end = Position(place.segment + 1);
    result.direction = SpatialMath::NormalizedOrZero(end - start);
    const float length = glm::distance(start, end);
    // Blends by the share of this segment, not of the track: those 4 units of 10 give 0.4 between
    // its two markers. A segment without length takes its first marker's rotation.
    result.rotation =
        SpatialMath::Nlerp(Marker(place.segment).Rotation(), Marker(place.segment + 1).Rotation(),
                           length > 0 ? place.distance / length : 0.f);
    return result;
}
