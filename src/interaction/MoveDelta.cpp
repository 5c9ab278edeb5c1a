/*
 * Converts between a part's local position and its normalized place on a straight travel.
 * StartPosition and EndPosition choose the source of the two ends, markers or captured start plus
 * configured travel, and the other calculations build on them. Both ends are worked out again on
 * each call, so a moved marker or changed setting counts at once.
 */
#include "interaction/MoveDelta.h"

#include "interaction/SpatialMath.h"
#include "platform/FieldReader.h"
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

glm::vec3 MoveDelta::StartPosition() const {
    if (_usePoints) return MinMarker().LocalPosition();
    return _startPoint;
}

glm::vec3 MoveDelta::EndPosition() const {
    if (_usePoints) return MaxMarker().LocalPosition();
    return _startPoint + ExtensionScript::ToVector(_moveDirection) * _deltaPos;
}

glm::vec3 MoveDelta::GetLocalPosition(float normalized) const {
    const glm::vec3 start = StartPosition();
    return start + (EndPosition() - start) * std::clamp(normalized, 0.f, 1.f);
}

float MoveDelta::GetNormalizedOfPosition() const {
    const glm::vec3 start = StartPosition();
    // Not limited to 1: on a travel of 0.2, a part 0.05 from the start reads 0.25 and one 0.3 away
    // reads 1.5.
    return glm::length(Moved().LocalPosition() - start) / glm::length(EndPosition() - start);
}

float MoveDelta::GetDeltaNormalizedOfDistance(float distance) const {
    return distance / glm::length(EndPosition() - StartPosition());
}

float MoveDelta::GetDeltaNormalizedOfDistance(const glm::vec3& displacement) const {
    const glm::vec3 travel = EndPosition() - StartPosition();
    // Only the sign depends on the angle; the full length counts, not its projection. On a travel
    // of 0.2, a displacement of 0.05 gives 0.25 up to and including 90 degrees, and -0.25 beyond.
    const float sign = SpatialMath::Angle(displacement, travel) <= 90.f ? 1.f : -1.f;
    return sign * glm::length(displacement) / glm::length(travel);
}

void MoveDelta::SetNormalized(float normalized) { Moved().SetLocalPosition(GetLocalPosition(normalized)); }

void MoveDelta::CaptureStartPose(const platform::Transform& transform) {
    _startPoint = transform.LocalPosition();
}

void MoveDelta::ReadFields(platform::FieldReader& fields) {
    ReadPointFields(fields);
    ReadPositionFields(fields);
}

void MoveDelta::RequireTravel(platform::FieldReader& fields) {
    if (!_usePoints) {
        // A negative travel is accepted, as it runs against the direction. The negated comparison
        // also refuses NaN.
        if (!(std::abs(_deltaPos) >= MinTravel))
            fields.Fail("deltaPos", "the part needs a travel (missing or 0)");
        return;
    }
    // Marker positions can be read only once the references resolve, so this check is handed to
    // the reader. It holds this, so the delta must stay in place until it has run.
    fields.CheckWhenResolved("maxPoint", [this]() -> std::string {
        if (glm::length(MaxMarker().LocalPosition() - MinMarker().LocalPosition()) >= MinTravel) return "";
        return "the markers lie on each other: the part has no travel";
    });
}

void MoveDelta::ReadPositionFields(platform::FieldReader& fields) {
    ReadDirection(fields, "moveDirection", _moveDirection);
    fields.Read("deltaPos", _deltaPos);
}
