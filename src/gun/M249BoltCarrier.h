#pragma once

#include "gun/BoltCarrier.h"

#include <vector>

namespace platform {
class ComponentRegistry;
}

class LinearInteractionDetector;

// An open-bolt machine gun: the charging handle is split from the bolt and stays where the finger leaves
// it. It hooks the bolt while the bolt has no round, and lets go of a chambered bolt as soon as it is
// pulled; after each shot the bolt cycles by itself and the handle only follows it forward.
class M249BoltCarrier : public BoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return false; }
    float LockedNormalizedOfHandle() const override { return -1; }
    bool AutoLoadBullet() const override { return true; }
    bool EjectBulletOnLoadIfLoaded() const override { return false; }
    bool IsHandleSplited() const override { return true; }

    // The bolt is hooked to the handle.
    bool HandleLocked() const { return _handleLocked; }
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Init() override;
    // The handle does not spring back.
    void UpdateHandleMovement() override {}
    void OnHandleNormalizedChanged(float previous, float current) override;
    // The stroke that throws the fired case out also strips the next round, whatever the frame rate.
    void OnNormalizeChanged(float previous, float current) override;
    void AutoLoad() override;
    virtual void LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement);

private:
    platform::Routine AutoLoadCycle();

    bool _handleLocked = true;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    std::vector<platform::Subscription> _subscriptions;
};
