/*
 * Turns finger movement into the opening of a feed cover and a tap into a belt change. A touch
 * marks the holder as in transition, rotation then writes the opening, and the release starts a
 * settle that finishes or undoes the swing before the mark is cleared. Writing the opening outside
 * that span throws, so the mark must come first. A finished swing blocks or frees the gun's bolt
 * carrier and trigger, and a belt change runs as routines over several frames with interaction
 * switched off.
 */
#include "gun/M249BulletProviderHolder.h"

#include "core/SimpleCoroutine.h"
#include "gun/BoltCarrier.h"
#include "gun/BulletBelt.h"
#include "gun/Gun.h"
#include "gun/Trigger.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using platform::NextFrame;
using platform::Routine;
using platform::Seconds;
using platform::Time;

namespace {

// The cover counts as shut at or below this opening, and as open from it on.
constexpr float ShutOpening = 0.01f;
// Normalized opening per second of a settling cover.
constexpr float SettleSpeed = 3.f;
// How far the spent links drop during a belt change, in world units, and how long that takes.
constexpr float LinkDrop = 16.f;

} // namespace

M249BulletProviderHolder::M249BulletProviderHolder() = default;
M249BulletProviderHolder::~M249BulletProviderHolder() = default;

// The belt object stays the same through a change and is only refilled, so the provider needs no
// lookup.
void M249BulletProviderHolder::UpdateBulletProvider() { SetBulletProvider(_belt.Get()); }

void M249BulletProviderHolder::Start() {
    if (_handleTransformDelta.IsPositionMainDriver()) throw platform::Error("Cannot be position driver");
    _handleTransformDelta.SetTransform(&_handle->Transform());

    auto& cover = MakeDetector<::AngularInteractionDetector>(
        _handleTransformDelta.RotDirection(), _handle.Get(), &_handle->Transform(), InteractionProvider());
    _angularInteractionDetector = &cover;
    // The finger's angle becomes a share of the cover's travel and is added to the present
    // opening. SetHandleNormalized clamps the sum, so dragging past either end does not move the
    // cover further.
    _subscriptions.emplace_back(cover.DetectRotate, [this](float angle) {
        SetHandleNormalized(HandleNormalized() + _handleTransformDelta.GetDeltaNormalizedOfAngle(angle));
    });

    auto& belt = MakeDetector<::TapInteractionDetector>(&_belt->Object(), InteractionProvider());
    _beltTapInteractionDetector = &belt;
    _subscriptions.emplace_back(belt.DetectTap, [this] { OnBeltTap(); });

    // Both detectors report to the same touch handlers, so a finger on the belt also locks the
    // transition and starts a settle on release. From rest at opening 1 that settle has no way to
    // go and leaves the cover where it was.
    for (InteractionDetector* detector :
         {static_cast<InteractionDetector*>(&cover), static_cast<InteractionDetector*>(&belt)}) {
        detector->SetEnableInteraction(EnableInteraction());
        AddInteractionDetector(detector);
        // Heard after the part's own bookkeeping, which subscribed when the detector was added.
        _subscriptions.emplace_back(detector->InteractionStart(), [this](IIntractable*) { OnTouchStart(); });
        _subscriptions.emplace_back(detector->InteractionEnd(), [this](IIntractable*) { OnTouchEnd(); });
    }
}

void M249BulletProviderHolder::SetHandleNormalized(float value) {
    if (!IsInTransition()) throw platform::Error("Cannot Change if not in transition");
    const float previous = _handleNormalized;
    value = std::clamp(value, 0.f, 1.f);
    _handleTransformDelta.SetNormalized(value);
    _handleNormalized = value;
    // The events fire on crossing the threshold, not on each write: 0 to 0.05 raises StartOpen,
    // 0.05 to 0.6 raises nothing, 0.03 to 0 raises StopClosed. The new opening is stored first, so
    // listeners read the current value.
    if (previous > ShutOpening && value <= ShutOpening) {
        Engine().Journal().Record("StopClosed", &Object());
        StopClosed.Raise();
    } else if (previous < ShutOpening && value >= ShutOpening) {
        Engine().Journal().Record("StartOpen", &Object());
        StartOpen.Raise();
    }
}

void M249BulletProviderHolder::OnTouchStart() {
    // A second touch while one is held changes nothing here. The transition mark must be set
    // before rotation arrives, and a settle still running is stopped, or it would go on writing
    // the opening against the finger.
    if (!_lockTransition) {
        _lockTransition = true;
        SetIsInTransition(true);
        if (_handleCoroutine) _handleCoroutine->StopCoroutineManually();
        _handleCoroutine = nullptr;
    }
    Play(_OnCoverTouchAudio.Get());
}

void M249BulletProviderHolder::OnTouchEnd() {
    if (!_lockTransition) return;
    _lockTransition = false;
    Settle();
}

void M249BulletProviderHolder::Settle() {
    SimpleCoroutine& settle = SimpleCoroutine::Create(&Object(), true);
    _handleCoroutine = &settle;
    // Progress is measured from the last settled state, not from shut. With _activateNormalized at
    // 0.3, a shut cover let go at 0.4 has gone 0.4 and swings open; an open one let go at 0.8 has
    // gone 1 - 0.8 = 0.2 and falls back to open.
    const float progress =
        std::clamp(_lastOrCurrentOpen ? 1 - _handleNormalized : _handleNormalized, 0.f, 1.f);
    const bool completes = progress > _activateNormalized;
    _currentTargetOpen = completes ? !_lastOrCurrentOpen : _lastOrCurrentOpen;
    if (!completes) Play(_CoverCloseAudio.Get());
    // At 3 per second a cover let go at 0.4 needs 0.2 s to reach 1. The transition mark stays set
    // until OnSettled, since each step goes through SetHandleNormalized.
    settle.MoveTowards(
        _handleNormalized, _currentTargetOpen ? 1.f : 0.f,
        [this](float value) { SetHandleNormalized(value); }, [this, completes] { OnSettled(completes); },
        SettleSpeed);
}

void M249BulletProviderHolder::OnSettled(bool completedSwing) {
    _handleCoroutine = nullptr;
    // A cover that fell back is in the state it had left, so the gun's blocked parts stay as they
    // are.
    if (!completedSwing) {
        SetIsInTransition(false);
        return;
    }
    _lastOrCurrentOpen = _currentTargetOpen;
    SetIsInTransition(false);
    Play(_CoverOpenAudio.Get());
    Engine().Journal().Record(_lastOrCurrentOpen ? "CoverOpened" : "CoverClosed", &Object());
    if (::Gun* gun = Gun()) {
        if (_lastOrCurrentOpen)
            gun->AddDisableParts(BlockedParts());
        else
            gun->RemoveDisableParts(BlockedParts());
    }
}

std::vector<IIntractableGunPart*> M249BulletProviderHolder::BlockedParts() const {
    std::vector<IIntractableGunPart*> parts;
    if (const ::Gun* gun = const_cast<M249BulletProviderHolder*>(this)->Gun()) {
        if (gun->BoltCarrier()) parts.push_back(gun->BoltCarrier());
        if (gun->Trigger()) parts.push_back(gun->Trigger());
    }
    return parts;
}

void M249BulletProviderHolder::OnBeltTap() {
    // A tap needs the cover at its stop, while Reload called from code already accepts an opening
    // above 0.99.
    if (_handleNormalized >= 1) Reload();
}

void M249BulletProviderHolder::Reload(std::function<void()> onComplete) {
    if (!CanReload()) return;
    // The links and the belt move side by side in two routines. A refused call starts neither and
    // does not run onComplete.
    StartRoutine(DropLinks());
    StartRoutine(SwapBelt(std::move(onComplete)));
}

Routine M249BulletProviderHolder::DropLinks() {
    platform::Ref<platform::SceneObject> chain = _LinkHolder;
    if (!chain) co_return;
    const glm::vec3 home = chain->Transform().Position();
    const glm::vec3 below = home - glm::vec3(0, LinkDrop, 0);
    for (float t = 0;;) {
        // The fall takes 0.5 s, since t gains 2 per second. The reference is tested again after
        // each wait because the chain may be destroyed meanwhile.
        t = std::min(1.f, t + 2.f * Time::DeltaTime());
        if (chain) chain->Transform().SetPosition(glm::mix(home, below, t));
        if (t >= 1) break;
        co_await NextFrame{};
    }
    co_await Seconds{0.5f};
    if (!chain) co_return;
    for (platform::Renderer* sprite : chain->GetComponentsInChildren<platform::Renderer>(true))
        sprite->SetEnabled(false);
    chain->Transform().SetPosition(home);
}

Routine M249BulletProviderHolder::MoveBelt(glm::vec3 from, glm::vec3 to, float seconds) {
    for (float t = 0;;) {
        // t is capped at 1, so the last step lands exactly on the target whatever the frame time.
        t = std::min(1.f, t + Time::DeltaTime() / seconds);
        if (_belt) _belt->Transform().SetPosition(glm::mix(from, to, t));
        if (t >= 1) break;
        co_await NextFrame{};
    }
}

Routine M249BulletProviderHolder::SwapBelt(std::function<void()> onComplete) {
    if (_changingBullet || !_belt) co_return;
    _changingBullet = true;
    Engine().Journal().Record("BeltChangeStarted", &Object());
    Play(_BeltChangeAudio.Get());
    // The earlier setting is put back at the end, so a holder that was switched off before the
    // change stays off.
    const bool enableInteraction = EnableInteraction();
    SetEnableInteraction(false);

    const glm::vec3 start = _belt->Transform().Position();
    const glm::vec3 target = start - _dropDistance * glm::vec3(0, 1, 0);
    // An empty belt jumps down at once, so its change takes about 0.5 + 0.3 + 1 = 1.8 s; with
    // cartridges left the fall adds another second.
    if (_belt->CurrentBullets() > 0)
        co_await MoveBelt(start, target, 1.f);
    else
        _belt->Transform().SetPosition(target);
    co_await Seconds{0.5f};
    if (_belt) _belt->Reload(-1);
    co_await Seconds{0.3f};
    co_await MoveBelt(target, start, 1.f);

    SetEnableInteraction(enableInteraction);
    // Cleared before onComplete runs, so the callback may start another change.
    _changingBullet = false;
    Engine().Journal().Record("BeltChanged", &Object(),
                              {{"CurrentBullets", _belt ? _belt->CurrentBullets() : 0}});
    if (onComplete) onComplete();
    Play(_BeltChangeFinishAudio.Get());
}

void M249BulletProviderHolder::Play(platform::AudioSource* source) {
    if (source) source->Play();
}

// IsCoverOpen and CanReload are derived values with different limits: at an opening of 0.995 and
// no change running, the first is false and the second true.
void M249BulletProviderHolder::WriteState(nlohmann::json& state) const {
    BulletProviderHolder::WriteState(state);
    state["HandleNormalized"] = _handleNormalized;
    state["LockTransition"] = _lockTransition;
    state["LastOrCurrentOpen"] = _lastOrCurrentOpen;
    state["CurrentTargetOpen"] = _currentTargetOpen;
    state["ChangingBullet"] = _changingBullet;
    state["IsCoverOpen"] = IsCoverOpen();
    state["CanReload"] = CanReload();
}

void M249BulletProviderHolder::Register(platform::ComponentRegistry& registry) {
    registry.Register<M249BulletProviderHolder>(
        "M249BulletProviderHolder", [](M249BulletProviderHolder& holder, platform::FieldReader& fields) {
            holder.LoadFields(fields);
            fields.Require("_belt", holder._belt);
            fields.Require("_LinkHolder", holder._LinkHolder);
            fields.Require("_handle", holder._handle);
            fields.RequireRecord("_handleTransformDelta", [&holder](platform::FieldReader& record) {
                holder._handleTransformDelta.ReadFields(record);
                // The cover turns on its hinge: its opening is read from its rotation.
                if (holder._handleTransformDelta.IsPositionMainDriver())
                    record.Fail("isPositionMainDriver",
                                "Cannot be position driver: the cover turns on its hinge");
                holder._handleTransformDelta.RequireTravel(record);
            });
            // At 1 or more no release could complete a swing: the cover would never open.
            fields.Require("_activateNormalized", holder._activateNormalized);
            // The negated form also refuses NaN, for which both comparisons are false.
            if (!(holder._activateNormalized >= 0 && holder._activateNormalized < 1))
                fields.Fail("_activateNormalized", "must lie in [0, 1)");
            fields.Require("_dropDistance", holder._dropDistance);
            // The sounds may be left out, as Play skips a null source.
            fields.Read("_CoverOpenAudio", holder._CoverOpenAudio);
            fields.Read("_CoverCloseAudio", holder._CoverCloseAudio);
            fields.Read("_BeltChangeAudio", holder._BeltChangeAudio);
            fields.Read("_BeltChangeFinishAudio", holder._BeltChangeFinishAudio);
            fields.Read("_OnCoverTouchAudio", holder._OnCoverTouchAudio);
        });
}
