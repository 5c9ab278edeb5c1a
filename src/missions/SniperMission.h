#pragma once

#include "platform/Event.h"

#include <glm/glm.hpp>
#include <string>

namespace platform {
class Collider3D;
}

// What the rifle asks of the mission it serves: the level's state (LevelManager) and the HUD
// (GamePlayPannelScript), as the rifle sees them. The running mission installs itself; without one the
// rifle and its aim serve a plain mission of their own (a test range) that keeps its state here.
class SniperMission {
public:
    virtual ~SniperMission() = default;

    // The mission installed now, or the plain one.
    static SniperMission& Current();
    static void Install(SniperMission* mission);
    static void Uninstall(SniperMission* mission);

    // The first rifle of the mission has not set its ammunition yet.
    virtual bool IsStart() const { return _isStart; }
    virtual void SetStarted() { _isStart = false; }
    virtual bool IsGameOver() const { return _isGameOver; }
    virtual void SetGameOver() { _isGameOver = true; }
    // A rifle switch is running: the rifle neither fires nor moves.
    virtual bool IsChangingWepon() const { return false; }
    virtual void CountBulletFired() { ++_bulletsFired; }
    int BulletsFired() const { return _bulletsFired; }
    // The last round is gone: the mission ends.
    virtual void RequetToFinishLevel() { ++_finishRequests; }
    int FinishRequests() const { return _finishRequests; }
    // The player's settings the rifle reads when it starts.
    virtual bool Vibration() const { return false; }
    virtual bool AutoReload() const { return false; }
    // The uniform scale of a bullet hole on a target.
    virtual float BulletHoleScale() const { return 1.f; }

    // Aiming: the control mode, announced by ChangeInputMethod when it flips, and the level's figures.
    platform::Event<> ChangeInputMethod;
    virtual bool IsAccelerometer() const { return _isAccelerometer; }
    void SetAccelerometer(bool on) {
        _isAccelerometer = on;
        ChangeInputMethod.Raise();
    }
    virtual glm::vec2 IdlePosForAcc() const { return {0.f, 0.f}; }
    virtual float SensitivityForAccel() const { return 1.f; }
    virtual float TouchSensvity() const { return 1.f; }
    virtual float AnimatorSpeed() const { return 1.f; }

    // The HUD.
    virtual void SetBulletPannel(int count) { _bulletIcons = count; }
    virtual void SetShootOneBulletForBulletUI() { --_bulletIcons; }
    virtual void UpdateBulletUI(int count) { _bulletIcons = count; }
    int BulletIcons() const { return _bulletIcons; }
    virtual void SetTextForToast(const std::string& toast) {
        _lastToast = toast;
        ++_toasts;
    }
    const std::string& LastToast() const { return _lastToast; }
    int Toasts() const { return _toasts; }

    // A shot reached a target's collider: its hit zone scores (Points.AddPoints).
    virtual void HitZone(platform::Collider3D& collider) {
        (void)collider;
        ++_targetHits;
    }
    int TargetHits() const { return _targetHits; }

private:
    bool _isStart = true;
    bool _isAccelerometer = false;
    bool _isGameOver = false;
    int _bulletsFired = 0;
    int _finishRequests = 0;
    int _bulletIcons = 0;
    int _toasts = 0;
    int _targetHits = 0;
    std::string _lastToast;
};
