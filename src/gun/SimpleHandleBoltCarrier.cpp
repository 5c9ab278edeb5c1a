/*
 * Turns drags on the handle into bolt travel and walks the handle back when nothing holds it. A
 * drag adds to the normalized position, and UpdateHandleMovement moves it toward rest by speed
 * times frame time. The transition lock decides between them: while a finger or the automatic
 * cycle keeps it set, the return does nothing.
 */
#include "gun/SimpleHandleBoltCarrier.h"

#include "interaction/LinearInteractionDetector.h"
#include "platform/Clock.h"
#include "platform/SceneObject.h"

#include <algorithm>

void SimpleHandleBoltCarrier::Init() {
    BoltCarrier::Init();
    if (!handle) return;
    auto& detector = AddHandleDetector(
        [this](glm::vec3 move) { LinearInteractionDetectorOnDetectLinearMove(move); }, _subscriptions);
    _linearInteractionDetector = &detector;
    // Heard after the part's own bookkeeping, which subscribed when the detector was added.
    _subscriptions.emplace_back(detector.InteractionStart(), [this](IIntractable*) { OnHandleTouchStart(); });
    _subscriptions.emplace_back(detector.InteractionEnd(), [this](IIntractable*) { OnHandleTouchEnd(); });
}

void SimpleHandleBoltCarrier::OnHandleTouchStart() {
    _heldByFinger = true;
    SetLockTransition(true);
}

void SimpleHandleBoltCarrier::OnHandleTouchEnd() {
    _heldByFinger = false;
    SetLockTransition(AutoLoading());
}

void SimpleHandleBoltCarrier::OnAutoLoadEnd() { SetLockTransition(_heldByFinger); }

void SimpleHandleBoltCarrier::LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement) {
    // Rest is the floor: with rest at 0.6, a drag of -0.2 from 0.7 stops at 0.6, not 0.5.
    SetNormalized(std::max(Normalized() + handleMoveDelta.GetDeltaNormalizedOfDistance(displacement),
                           RestNormalized()));
}

void SimpleHandleBoltCarrier::UpdateHandleMovement() {
    if (!IsInTransition() || LockTransition()) return;
    const float rest = RestNormalized();
    if (Normalized() > rest || Normalized() > MaxNormalized()) {
        const float step = ReturnHandleSpeed() * platform::Time::DeltaTime();
        // std::clamp needs its low bound to be no higher than its high one, so a negative
        // MaxNormalized is raised to 0 first.
        SetNormalized(std::clamp(MoveTowards(Normalized(), rest, step), 0.f, std::max(MaxNormalized(), 0.f)));
    }
    if (Normalized() <= rest) SetIsInTransition(false);
}
