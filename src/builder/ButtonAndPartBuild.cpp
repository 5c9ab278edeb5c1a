#include "builder/ButtonAndPartBuild.h"

#include "platform/SceneObject.h"

platform::Transform* ButtonAndPartBuild::TargetTransform() const {
    platform::SceneObject* anchor = _targetTransform.Get();
    return anchor ? &anchor->Transform() : nullptr;
}
