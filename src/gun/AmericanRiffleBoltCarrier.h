#pragma once

#include "gun/BoltCarrier.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

class LinearInteractionDetector;

// A rifle with a separate charging handle that travels parallel to the bolt: pulling it drags the bolt
// back, but the bolt runs home on its own and the charging handle only follows it forward.
class AmericanRiffleBoltCarrier : public BoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return _lockHandleIfNoBullet; }
    float LockedNormalizedOfHandle() const override { return _lockedNormalizedOfHandle; }
    bool AutoLoadBullet() const override { return true; }
    bool EjectBulletOnLoadIfLoaded() const override { return true; }

    float HandleOfHandleNormalized() const { return _handleOfHandleNormalized; }
    // Limited to [0, 1]; places the charging handle that far along the bolt's travel from its rest marker.
    void SetHandleOfHandleNormalized(float value);
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Init() override;
    void UpdateHandleMovement() override;

private:
    platform::Ref<platform::SceneObject> _boltHandleOfHandle;
    platform::Ref<platform::SceneObject> _boltHandleOfHandleMinPoint;
    float _lockedNormalizedOfHandle = 0;
    bool _lockHandleIfNoBullet = true;
    float _handleOfHandleNormalized = 0;
    bool _lockHandleOfHandleTransition = false; // the finger is on the charging handle
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    std::vector<platform::Subscription> _subscriptions;
};
