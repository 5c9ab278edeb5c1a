#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class ComponentRegistry;
}

// A fixed spawn point of a target rig (tagged "SimpleSpawnPoints"). Its target stays up until shot or, with
// a time-out, until the point tells it to go. Content: {"type": "InstiateTragets", "tragetPref":
// "missions/targets/Man.json"}
class InstiateTragets : public platform::Component {
public:
    // Creates a target here; after `timeUP` seconds (0: never) whatever target the point then holds gets
    // the "TimeUp" trigger. Null without a template.
    platform::SceneObject* InstiateTra(float timeUP);
    platform::SceneObject* Held() const { return go.Get(); }

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Routine TimeUp(float seconds);

    platform::ObjectTemplate tragetPref;
    platform::Ref<platform::SceneObject> go;
};
