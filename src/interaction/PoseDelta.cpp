/*
 * Keeps the moved transform and the two markers for the position and rotation kinds, and reads the
 * fields they share. References are held to scene objects, and a transform is looked up from its
 * object at each use, so one whose object is gone reads as null. The public getters pass that null
 * on, while Moved, MinMarker and MaxMarker throw instead, which lets the derived calculations use
 * their results without checks.
 */
#include "interaction/PoseDelta.h"

#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

namespace {
platform::Transform* TransformOf(const platform::Ref<platform::SceneObject>& object) {
    platform::SceneObject* target = object.Get();
    return target ? &target->Transform() : nullptr;
}

platform::SceneObject* ObjectOf(platform::Transform* transform) {
    return transform ? &transform->Object() : nullptr;
}
} // namespace

platform::Transform* PoseDelta::MinPoint() const { return TransformOf(_minPoint); }
void PoseDelta::SetMinPoint(platform::Transform* point) { _minPoint.Reset(ObjectOf(point)); }
platform::Transform* PoseDelta::MaxPoint() const { return TransformOf(_maxPoint); }
void PoseDelta::SetMaxPoint(platform::Transform* point) { _maxPoint.Reset(ObjectOf(point)); }
platform::Transform* PoseDelta::Transform() const { return TransformOf(_transform); }

void PoseDelta::SetTransform(platform::Transform* transform) {
    _transform.Reset(ObjectOf(transform));
    // Null clears the reference but leaves the last captured start pose in place. Setting the same
    // transform again captures anew, so its current pose becomes normalized 0.
    if (transform) CaptureStartPose(*transform);
}

platform::Transform& PoseDelta::Moved() const {
    platform::Transform* transform = Transform();
    if (!transform) throw platform::Error("The delta has no transform to move");
    return *transform;
}

const platform::Transform& PoseDelta::MinMarker() const {
    platform::Transform* point = MinPoint();
    if (!point) throw platform::Error("The delta uses points but has no min point");
    return *point;
}

const platform::Transform& PoseDelta::MaxMarker() const {
    platform::Transform* point = MaxPoint();
    if (!point) throw platform::Error("The delta uses points but has no max point");
    return *point;
}

void PoseDelta::ReadPointFields(platform::FieldReader& fields) {
    fields.Read("usePoints", _usePoints);
    fields.Read("minPoint", _minPoint);
    fields.Read("maxPoint", _maxPoint);
    // Without usePoints the markers are still read if given, but neither is demanded.
    if (!_usePoints) return;
    for (const char* key : {"minPoint", "maxPoint"}) {
        // Looks at the raw content, so an absent key and an explicit null are refused alike, each
        // under its own name.
        const nlohmann::json* value = fields.Raw(key);
        if (!value || value->is_null()) fields.Fail(key, "needed when usePoints is set");
    }
}

void PoseDelta::ReadDirection(platform::FieldReader& fields, std::string_view key, TransformDirection& out) {
    ReadTransformDirection(fields, key, out);
}
