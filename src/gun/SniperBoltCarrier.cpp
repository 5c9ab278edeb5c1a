/*
 * Runs a bolt worked by hand through two drag detectors on one handle: one lifts it, the other
 * slides the bolt. Each movement is gated by the other's position, so the lift changes only with
 * the bolt closed and the bolt slides only with the handle up. Lift changes go through
 * SetUnlockNormalized, which picks the visible pose, snaps, plays sounds and writes the journal.
 * Releasing the handle settles the lift on a pose's exact value, and Loaded depends on that
 * reaching 0.
 */
#include "gun/SniperBoltCarrier.h"

#include "interaction/LinearInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

// Returns -1 when there are no poses, which matches no index in the callers' loops and
// comparisons.
int SniperBoltCarrier::PoseIndex(float value) const {
    const int last = static_cast<int>(_handleUnLockStates.size()) - 1;
    if (last < 0) return -1;
    // Halves go to the even neighbour.
    const float scaled = value * static_cast<float>(last);
    const float lower = std::floor(scaled);
    const float fraction = scaled - lower;
    int index = static_cast<int>(lower);
    // With three poses, 0.25 scales to 0.5 and stays at pose 0, while 0.75 scales to 1.5 and goes
    // up to pose 2.
    if (fraction > 0.5f || (fraction == 0.5f && index % 2 != 0)) ++index;
    return std::clamp(index, 0, last);
}

void SniperBoltCarrier::SetUnlockNormalized(float value) {
    value = std::clamp(value, 0.f, 1.f);
    const float previous = _unlockNormalized;
    const int index = PoseIndex(value);
    for (std::size_t i = 0; i < _handleUnLockStates.size(); ++i)
        if (platform::SceneObject* pose = _handleUnLockStates[i].Get())
            pose->SetActive(static_cast<int>(i) == index);
    // Only a rising lift snaps: with three poses, going from 0.5 to 0.8 shows pose 2 and becomes
    // 1, but lowering from 1 to 0.8 stays 0.8, so the handle can be turned down again.
    if (value > previous && index >= 0 && index == static_cast<int>(_handleUnLockStates.size()) - 1)
        value = 1;
    _unlockNormalized = value;
    // Sounds and journal entries compare the old value with the snapped one, so they fire on
    // crossing a threshold and stay silent when the same value is set again, as Init does.
    if (previous > 0.05f && value <= 0.05f) PlaySound(_lockAudio.Get(), false);
    if (previous < 0.95f && value >= 0.95f) PlaySound(_unLockAudio.Get(), false);
    if (previous < 1 && value >= 1) Engine().Journal().Record("BoltUnlocked", &Object());
    if (previous > 0 && value <= 0) Engine().Journal().Record("BoltLocked", &Object());
}

bool SniperBoltCarrier::Loaded() const { return BoltCarrier::Loaded() && _unlockNormalized <= 0; }

void SniperBoltCarrier::OnNormalizeChanged(float previous, float current) {
    BoltCarrier::OnNormalizeChanged(previous, current);
    const float exit = BulletExitNormalized();
    // The _drawnBack latch gives one BoltOpened per cycle, even if the bolt wavers around the exit
    // point; it is cleared only when the bolt is fully home.
    if (previous < exit && current >= exit && !_drawnBack) {
        _drawnBack = true;
        Engine().Journal().Record("BoltOpened", &Object());
    }
    if (current <= 0 && _drawnBack) {
        _drawnBack = false;
        Engine().Journal().Record("BoltClosed", &Object());
    }
}

void SniperBoltCarrier::Init() {
    BoltCarrier::Init();
    // Only the pose of the present lift shows, from the first frame on.
    SetUnlockNormalized(_unlockNormalized);
    if (!handle) return;
    platform::SceneObject* touch = handle.Get();
    auto& bolt = MakeDetector<::LinearInteractionDetector>(handleMoveDelta.MoveDirection(), touch,
                                                           &touch->Transform(), InteractionProvider());
    auto& lift = MakeDetector<::LinearInteractionDetector>(TransformDirection::Up, touch, &touch->Transform(),
                                                           InteractionProvider());
    _linearInteractionDetector = &bolt;
    _handleUnLockLinearInteractionDetector = &lift;
    _subscriptions.emplace_back(bolt.DetectLinearMove, [this](glm::vec3 move) { OnBoltMove(move); });
    _subscriptions.emplace_back(lift.DetectLinearMove, [this](glm::vec3 move) { OnLift(move); });
    AddInteractionDetector(&bolt);
    AddInteractionDetector(&lift);
}

void SniperBoltCarrier::OnLift(const glm::vec3& displacement) {
    // The lift is frozen once the bolt has moved more than 0.01 from closed, so the handle cannot
    // be turned down with the bolt drawn back.
    if (Normalized() > 0.01f) return;
    // Only the vertical part of the drag counts: at a distance of 2, moving up by 0.5 adds 0.25 to
    // the lift.
    SetUnlockNormalized(UnlockNormalized() +
                        glm::dot(displacement, glm::vec3(0, 1, 0)) / _unlockHandleDistance);
}

void SniperBoltCarrier::OnBoltMove(const glm::vec3& displacement) {
    if (!UnLockedHandle()) return;
    SetNormalized(Normalized() + handleMoveDelta.GetDeltaNormalizedOfDistance(displacement));
}

void SniperBoltCarrier::UpdateHandleMovement() {
    // A lifted handle keeps the part in transition after the finger has gone.
    SetIsInTransition(IsInInteraction() || UnlockNormalized() > 0);
}

void SniperBoltCarrier::OnInteractionStateChanged(bool inInteraction) {
    BoltCarrier::OnInteractionStateChanged(inInteraction);
    const int last = static_cast<int>(_handleUnLockStates.size()) - 1;
    // Fewer than two poses leave nothing to settle between, and the division below would be by
    // zero or less.
    if (inInteraction || last < 1) return;
    // With three poses, a release at 0.4 settles at 0.5, and one at 0.2 goes to exactly 0, which
    // Loaded requires.
    SetUnlockNormalized(static_cast<float>(PoseIndex(UnlockNormalized())) / static_cast<float>(last));
}

void SniperBoltCarrier::WriteState(nlohmann::json& state) const {
    BoltCarrier::WriteState(state);
    state["UnlockNormalized"] = _unlockNormalized;
}

void SniperBoltCarrier::Register(platform::ComponentRegistry& registry) {
    registry.Register<SniperBoltCarrier>(
        "SniperBoltCarrier", [](SniperBoltCarrier& carrier, platform::FieldReader& fields) {
            carrier.LoadFields(fields);
            fields.Read("_unlockHandleDistance", carrier._unlockHandleDistance);
            // OnLift divides by this distance; the negated test also turns away NaN.
            if (!(carrier._unlockHandleDistance > 0)) fields.Fail("_unlockHandleDistance", "must be above 0");
            fields.Read("_handleUnLockStates", carrier._handleUnLockStates);
            fields.RequireEveryEntry("_handleUnLockStates");
            fields.Read("_unLockAudio", carrier._unLockAudio);
            fields.Read("_lockAudio", carrier._lockAudio);
        });
}
