#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <vector>

namespace platform {
class ComponentRegistry;
class SceneObject;
class Transform;
} // namespace platform

// A muzzle attachment (brake, compensator, silencer): fitted while its object is active.
struct MuzzleEnd {
    platform::Ref<platform::SceneObject> transform;
    platform::Ref<platform::SceneObject> point; // where its flash comes out
    bool isSliencer = false;
};

// Where the gun's muzzle is now: the flash point of the first fitted attachment, else the bare barrel's.
class ShootDetailsProvider : public platform::Component {
public:
    platform::Transform* MuzzleFlashPoint() const;
    // The first fitted attachment is a silencer.
    bool IsSliencer() const;

    const std::vector<MuzzleEnd>& MuzzleBrakes() const { return _muzzleBrakes; }

    static void Register(platform::ComponentRegistry& registry);

private:
    const MuzzleEnd* FittedMuzzleEnd() const;

    platform::Ref<platform::SceneObject> _defPoint;
    std::vector<MuzzleEnd> _muzzleBrakes;
};
