#pragma once

#include "gun/Trigger.h"
#include "interaction/RotDelta.h"

// A trigger that turns a grip-safety lever with it: the lever follows the blade's position.
class TriggerWithSafty : public Trigger {
public:
    void SetNormalized(float value) override;
    void Init() override;

    RotDelta& SafetyHandleDelta() { return _safetyHandleDelta; }

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<platform::SceneObject> _safetyHandle;
    RotDelta _safetyHandleDelta;
};
