#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

namespace platform {
class ComponentRegistry;
}

// Tells others when its object comes on screen and goes away again. Content: {"type": "EnableEventEmitter"}
class EnableEventEmitter : public platform::Component {
public:
    platform::Event<platform::SceneObject&> OnEnableEvent;
    platform::Event<platform::SceneObject&> OnDisableEvent;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override { OnEnableEvent.Raise(Object()); }
    void OnDisable() override { OnDisableEvent.Raise(Object()); }
};
