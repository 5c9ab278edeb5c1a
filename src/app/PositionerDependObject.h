#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

class EnableEventEmitter;

// An attachment that sits on whichever of several alternative parts is shown: when one of the parts'
// emitters comes on, it moves to that part's mount point. Content:
//   {"type": "PositionerDependObject", "eventEmitterGoAndTargets": [
//     {"eventEmitter": "@/Gun/Barrels/Long:EnableEventEmitter", "targetTransform":
//     "@/Gun/Barrels/Long/Mount"}]}
class PositionerDependObject : public platform::Component {
public:
    struct EventEmitterAndTarget {
        platform::Ref<EnableEventEmitter> eventEmitter;
        platform::Ref<platform::SceneObject> targetTransform;
    };

    std::vector<EventEmitterAndTarget>& EventEmitterGoAndTargets() { return _eventEmitterGoAndTargets; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MoveTo(const platform::SceneObject& emitter);

    std::vector<EventEmitterAndTarget> _eventEmitterGoAndTargets;
    std::vector<platform::Subscription> _subscriptions;
};
