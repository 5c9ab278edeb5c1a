/*
 * Works a shotgun's forend in two ways, chosen by _automatic: a self-loading gun passes touches
 * and drags on to the standard handle, while a pump gun answers taps and ignores drags. Taps and
 * scripted moves share one coroutine through Drive, which feeds each step to SetNormalized.
 * _isHandleInMax records that the forend has arrived at the back; it decides what the next tap
 * does and whether a pump gun counts as loaded.
 */
#include "gun/ShotGunHandleBoltCarrier.h"

#include "core/SimpleCoroutine.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace {
// Normalized units per second of a tapped or scripted forend.
constexpr float ForendSpeed = 4.f;
} // namespace

float ShotGunHandleBoltCarrier::LockedNormalizedOfHandle() const {
    throw platform::Error("The shotgun's forend has no held-open position");
}

// A pump gun with a locked bullet still reports not loaded while the forend is held back; a
// self-loading gun ignores that flag.
bool ShotGunHandleBoltCarrier::Loaded() const { return LockedBullet() && (_automatic || !_isHandleInMax); }

bool ShotGunHandleBoltCarrier::MotionRunning() const {
    return handleCoroutine && !handleCoroutine->IsDestroyed();
}

// The new motion starts from the caller's `from`, so a scripted move passes the current position
// to avoid a jump.
void ShotGunHandleBoltCarrier::Drive(float from, float to, std::function<void()> arrived) {
    // One motion at a time: a scripted one replaces what a tap started.
    if (MotionRunning()) handleCoroutine->StopCoroutineManually();
    SimpleCoroutine& motion = SimpleCoroutine::Create(&Object(), true);
    handleCoroutine = &motion;
    motion.MoveTowards(
        from, to, [this](float value) { SetNormalized(value); }, std::move(arrived), ForendSpeed);
}

// On a pump gun a touch during the drive back starts nothing: the flag is still false and a motion
// is running. The full stroke takes 1 / 4 = 0.25 seconds, and only a tap after that releases the
// forend.
void ShotGunHandleBoltCarrier::OnHandleTouchStart() {
    if (_automatic) {
        SimpleHandleBoltCarrier::OnHandleTouchStart();
        return;
    }
    _consumeInput = true;
    if (_isHandleInMax) {
        // Forend back: let it spring home.
        _isHandleInMax = false;
        SetLockTransition(false);
    } else if (!MotionRunning()) {
        SetLockTransition(true);
        // The flag is set on arrival, not at the tap, so a half-drawn forend does not count as
        // back.
        Drive(0.f, 1.f, [this] { _isHandleInMax = true; });
    }
}

void ShotGunHandleBoltCarrier::OnHandleTouchEnd() {
    if (_automatic) {
        SimpleHandleBoltCarrier::OnHandleTouchEnd();
        return;
    }
    _consumeInput = false;
}

void ShotGunHandleBoltCarrier::LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement) {
    if (!_automatic || _consumeInput) return; // a pump's forend only answers taps
    SimpleHandleBoltCarrier::LinearInteractionDetectorOnDetectLinearMove(displacement);
}

void ShotGunHandleBoltCarrier::MoveToMax(std::function<void()> onFinished) {
    // Already at the back: the callback runs inside this call, before it returns, so a caller must
    // be ready for that.
    if (Normalized() >= 1) {
        _isHandleInMax = true;
        if (onFinished) onFinished();
        return;
    }
    SetLockTransition(true);
    Drive(Normalized(), 1.f, [this, onFinished = std::move(onFinished)] {
        _isHandleInMax = true;
        if (onFinished) onFinished();
    });
}

void ShotGunHandleBoltCarrier::MoveTomin(std::function<void()> onFinished) {
    SetLockTransition(false);
    // Both transitions are ended before the position is tested, so they are cleared even when the
    // forend is already home.
    SetIsInTransition(false);
    if (Normalized() <= 0) {
        _isHandleInMax = false;
        if (onFinished) onFinished();
        return;
    }
    // _isHandleInMax stays true until arrival, so a pump gun brought home by script is not loaded
    // on the way.
    Drive(Normalized(), 0.f, [this, onFinished = std::move(onFinished)] {
        _isHandleInMax = false;
        if (onFinished) onFinished();
    });
}

void ShotGunHandleBoltCarrier::UpdateSoundsOnHandleMove(float previous, float current) {
    if (_automatic || _automaticallLoadBullet) {
        SimpleHandleBoltCarrier::UpdateSoundsOnHandleMove(previous, current);
        return;
    }
    // A pump clicks at both ends, whoever moves it.
    if (previous < 0.95f && current >= 0.95f) PlaySound(boltForwardAudio.Get(), true);
    if (previous > 0.05f && current <= 0.05f) PlaySound(boltBackwardAudio.Get(), false);
}

void ShotGunHandleBoltCarrier::OnHandleNormalizedChanged(float previous, float current) {
    SimpleHandleBoltCarrier::OnHandleNormalizedChanged(previous, current);
    // Only the step that reaches an end is recorded; a forend resting there adds no further
    // entries.
    if (previous < 1 && current >= 1) Engine().Journal().Record("PumpBack", &Object());
    if (previous > 0 && current <= 0) Engine().Journal().Record("PumpForward", &Object());
}

void ShotGunHandleBoltCarrier::WriteState(nlohmann::json& state) const {
    SimpleHandleBoltCarrier::WriteState(state);
    state["IsHandleInMax"] = _isHandleInMax;
}

void ShotGunHandleBoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShotGunHandleBoltCarrier>(
        "ShotGunHandleBoltCarrier", [](ShotGunHandleBoltCarrier& carrier, platform::FieldReader& fields) {
            carrier.LoadFields(fields);
            fields.Require("_automatic", carrier._automatic);
            fields.Require("_automaticallLoadBullet", carrier._automaticallLoadBullet);
        });
}
