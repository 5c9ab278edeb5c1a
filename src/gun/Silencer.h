#pragma once

#include "platform/Component.h"

namespace platform {
class ComponentRegistry;
}

// Marks a silencer part; the muzzle attachments say whether one is fitted.
class Silencer : public platform::Component {
public:
    static void Register(platform::ComponentRegistry& registry);
};
