#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
}

class Follower;

// The root of a belt of cartridges or of its chain of spent links. Its follower keeps the first element of
// the chain at its target (the feed tray, the link chute) while the rest hangs from it.
class M249BulletBeltContent : public platform::Component {
public:
    ::Follower* FirstBulletFollower() const { return _firstBulletFollower.Get(); }

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<::Follower> _firstBulletFollower;
};
