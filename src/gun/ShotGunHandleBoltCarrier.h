#pragma once

#include "gun/SimpleHandleBoltCarrier.h"

#include <functional>

namespace platform {
class ComponentRegistry;
}

// A pump forend. A self-loading shotgun works it like a standard handle. A pump gun's forend is worked by
// taps: a tap drives it back, the next tap lets it spring home, chambering on the way; while it is back
// the gun is not loaded.
class ShotGunHandleBoltCarrier : public SimpleHandleBoltCarrier {
public:
    bool LockHandleIfNoBullet() const override { return false; }
    // Never asked: the forend never holds open.
    float LockedNormalizedOfHandle() const override;
    bool AutoLoadBullet() const override { return _automaticallLoadBullet; }
    bool EjectBulletOnLoadIfLoaded() const override { return true; }
    bool Loaded() const override;

    bool Automatic() const { return _automatic; }
    bool IsHandleInMax() const { return _isHandleInMax; }

    // Scripted motions: drive the forend back (or home) at 4 per second unless it is already there, then
    // call `onFinished`. Driving it home ends the hold and the transition at once.
    void MoveToMax(std::function<void()> onFinished = {});
    void MoveTomin(std::function<void()> onFinished = {});

    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    void LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement) override;
    void OnHandleTouchStart() override;
    void OnHandleTouchEnd() override;
    void UpdateSoundsOnHandleMove(float previous, float current) override;
    // The journal hears the forend reach either end.
    void OnHandleNormalizedChanged(float previous, float current) override;

private:
    bool MotionRunning() const;
    void Drive(float from, float to, std::function<void()> arrived);

    bool _automatic = false;
    bool _automaticallLoadBullet = false;
    bool _isHandleInMax = false;
    // The touch on the forend was taken as a tap: its drags are not the forend's.
    bool _consumeInput = false;
};
