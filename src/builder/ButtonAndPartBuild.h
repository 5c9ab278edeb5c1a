#pragma once

#include "builder/IBuilder.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

class ItemablePartBuilder;

// One slot's button on the gun: the builder, its button template and the transform the button follows.
class ButtonAndPartBuild : public IPartBuilderUIDetails {
public:
    static constexpr const char* PART_BUILD_FIELD = "_partBuilder";
    static constexpr const char* TARGET_FIELD = "_targetTransform";

    platform::Ref<ItemablePartBuilder> _partBuilder;
    platform::ObjectTemplate _buttonPrefab;
    // The anchor's object: the button follows its transform.
    platform::Ref<platform::SceneObject> _targetTransform;

    ItemablePartBuilder* PartBuilder() const override { return _partBuilder.Get(); }
    const platform::ObjectTemplate& ButtonPrefab() const override { return _buttonPrefab; }
    platform::Transform* TargetTransform() const override;
};
