#include "gun/M249BoltCarrier.h"

#include "gun/Bullet.h"
#include "interaction/LinearInteractionDetector.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

void M249BoltCarrier::Init() {
    BoltCarrier::Init();
    if (!handle) return;
    auto& detector = AddHandleDetector(
        [this](glm::vec3 move) { LinearInteractionDetectorOnDetectLinearMove(move); }, _subscriptions);
    _linearInteractionDetector = &detector;
    _subscriptions.emplace_back(detector.InteractionStart(),
                                [this](IIntractable*) { SetLockTransition(true); });
    _subscriptions.emplace_back(detector.InteractionEnd(), [this](IIntractable*) {
        SetLockTransition(false);
        SetIsInTransition(false);
    });
}

void M249BoltCarrier::LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement) {
    SetHandleNormalized(
        std::max(HandleNormalized() + handleMoveDelta.GetDeltaNormalizedOfDistance(displacement), 0.f));
}

void M249BoltCarrier::OnHandleNormalizedChanged(float previous, float current) {
    BoltCarrier::OnHandleNormalizedChanged(previous, current);
    // A chambered bolt stays forward when the handle is pulled; an empty one is caught again once the
    // handle is back at it.
    if (CurrentBullet() && current > 0 && Normalized() <= 0) _handleLocked = false;
    if (!CurrentBullet() && current <= Normalized()) _handleLocked = true;
    if (_handleLocked) SetNormalized(current);
}

void M249BoltCarrier::OnNormalizeChanged(float previous, float current) {
    const ::Bullet* held = CurrentBullet();
    const bool firedCase = held && held->Shooted();
    BoltCarrier::OnNormalizeChanged(previous, current);
    // The cycle may reach the back in one frame and turn home at once: had the next round waited for a
    // later frame at the back, the bolt would come home empty and end the burst.
    if (firedCase && current >= bulletExitNormalized && !CurrentBullet() && !LockedBullet()) LoadAndEject();
}

void M249BoltCarrier::AutoLoad() { StartRoutine(AutoLoadCycle()); }

platform::Routine M249BoltCarrier::AutoLoadCycle() {
    SetIsInTransition(true);
    SetLockTransition(true);
    // Back at ReturnHandleSpeed, then home at the same speed with the handle following forward only.
    for (float value = 0;;) {
        value = MoveTowards(value, 1.f, ReturnHandleSpeed() * platform::Time::DeltaTime());
        SetNormalized(value);
        if (value >= 1) break;
        co_await platform::NextFrame{};
    }
    for (float value = 1;;) {
        value = MoveTowards(value, 0.f, ReturnHandleSpeed() * platform::Time::DeltaTime());
        SetNormalized(value);
        SetHandleNormalized(std::min(Normalized(), HandleNormalized()));
        if (value <= 0) break;
        co_await platform::NextFrame{};
    }
    SetLockTransition(false);
    SetIsInTransition(false);
}

void M249BoltCarrier::WriteState(nlohmann::json& state) const {
    BoltCarrier::WriteState(state);
    state["HandleLocked"] = _handleLocked;
}

void M249BoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<M249BoltCarrier>(
        "M249BoltCarrier",
        [](M249BoltCarrier& carrier, platform::FieldReader& fields) { carrier.LoadFields(fields); });
}
