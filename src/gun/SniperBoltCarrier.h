#pragma once

#include "gun/BoltCarrier.h"

#include <vector>

namespace platform {
class AudioSource;
class ComponentRegistry;
} // namespace platform

class LinearInteractionDetector;

// A bolt action: the handle is lifted to unlock the bolt (only with the bolt closed), the bolt is then
// pulled and pushed by hand and stays wherever the finger leaves it, and the handle is turned down again.
// The handle's lift shows as one of its pose objects, from down to up.
class SniperBoltCarrier : public BoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return false; }
    float LockedNormalizedOfHandle() const override { return 0; }
    bool AutoLoadBullet() const override { return false; }
    bool EjectBulletOnLoadIfLoaded() const override { return true; }
    // A round in the chamber, the bolt closed and its handle turned all the way down: a lifted handle
    // leaves the action open, and the rifle does not fire.
    bool Loaded() const override;

    float UnlockNormalized() const { return _unlockNormalized; }
    // Limited to [0, 1]; shows the nearest pose, and a lift that reaches the top pose snaps fully up.
    void SetUnlockNormalized(float value);
    // The handle is up: the bolt may move.
    bool UnLockedHandle() const { return _unlockNormalized > 0.98f; }
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }
    ::LinearInteractionDetector* HandleUnLockLinearInteractionDetector() const {
        return _handleUnLockLinearInteractionDetector;
    }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Init() override;
    // In transition while touched or while the handle is lifted at all; the bolt never springs back.
    void UpdateHandleMovement() override;
    // Let go, the handle settles into the pose it shows.
    void OnInteractionStateChanged(bool inInteraction) override;
    // Journals the bolt drawn back to where it throws out and feeds, and then pushed home again.
    void OnNormalizeChanged(float previous, float current) override;

private:
    // The pose shown for a lift: v × (poses − 1), rounded half to even.
    int PoseIndex(float value) const;
    void OnLift(const glm::vec3& displacement);
    void OnBoltMove(const glm::vec3& displacement);

    float _unlockHandleDistance = 2;
    std::vector<platform::Ref<platform::SceneObject>> _handleUnLockStates;
    platform::Ref<platform::AudioSource> _unLockAudio;
    platform::Ref<platform::AudioSource> _lockAudio;
    float _unlockNormalized = 0;
    bool _drawnBack = false; // drawn back to the exit point and not yet home
    ::LinearInteractionDetector* _handleUnLockLinearInteractionDetector = nullptr;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    std::vector<platform::Subscription> _subscriptions;
};
