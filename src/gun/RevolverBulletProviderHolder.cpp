/*
 * Swings a revolver's cylinder out of its frame and back, with the trigger and hammer locked while
 * it is out. A tap on the latch opens it; from then on the finger's drag and the Swing routine
 * both move it through SetNormalized, which poses the crane and latch and raises the events at the
 * closed end. `_isOpen` is kept apart from the position: it turns true before the swing out begins
 * and false only once a swing back has reached 0. During a reload, Busy keeps the crane from
 * following the finger.
 */
#include "gun/RevolverBulletProviderHolder.h"

#include "core/TransformDirection.h"
#include "gun/Revolver.h"
#include "gun/RevolverBarrel.h"
#include "gun/RevolverHammerHolder.h"
#include "gun/Trigger.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

using platform::Routine;

namespace {

// The crane counts as closed up to this share of its swing.
constexpr float Closed = 0.01f;
// The latch is fully pushed over the first tenth of the swing.
constexpr float LatchTravel = 0.1f;
// Open far enough to reload.
constexpr float OpenForReload = 0.9f;

void Play(const platform::Ref<platform::AudioSource>& source) {
    if (source) source->Play();
}

} // namespace

RevolverBulletProviderHolder::RevolverBulletProviderHolder() = default;
RevolverBulletProviderHolder::~RevolverBulletProviderHolder() = default;

void RevolverBulletProviderHolder::UpdateBulletProvider() { SetBulletProvider(_barrel.Get()); }

// A fired case still fills its chamber, so a cylinder full of fired cases cannot be reloaded until
// they are ejected.
bool RevolverBulletProviderHolder::CanReload() const {
    return _normalized > OpenForReload && _barrel && _barrel->MaxReloadableBullet() > 0 &&
           !_barrel->Loading();
}

void RevolverBulletProviderHolder::Start() {
    _barrelHolderDelta.SetTransform(&_barrelHolder->Transform());
    // The cylinder is this crane's store from the start: a round counter reads it before the first shot.
    UpdateBulletProvider();
    // The crane starts closed, so the cylinder starts among the gun's disabled parts; SetIsOpen
    // takes it off at the first opening.
    if (::Gun* gun = Gun()) gun->AddDisableParts({_barrel.Get()});
    auto& crane = MakeDetector<::LinearInteractionDetector>(
        _direction, _barrelHolder.Get(), &_barrelHolder->Transform(), InteractionProvider());
    _linearInteractionDetector = &crane;
    _subscriptions.emplace_back(crane.DetectLinearMove, [this](glm::vec3 move) { OnCraneMove(move); });
    auto& latch = MakeDetector<::TapInteractionDetector>(_switch.Get(), InteractionProvider());
    _switchTapInteractionDetector = &latch;
    _subscriptions.emplace_back(latch.DetectTap, [this] { OnSwitchTapped(); });
    for (InteractionDetector* detector : std::initializer_list<InteractionDetector*>{&crane, &latch}) {
        detector->SetEnableInteraction(EnableInteraction());
        AddInteractionDetector(detector);
    }
    // Puts the crane and latch in their starting pose. The old and new values are equal here, so
    // neither StartOpen nor StopClosed is raised.
    SetNormalized(_normalized);
}

void RevolverBulletProviderHolder::OnInteractionProviderChanged(IInteractionProvider* provider) {
    if (_barrel) _barrel->SetInteractionProvider(provider);
}

void RevolverBulletProviderHolder::OnEnableInteractionStateChanged(bool enable) {
    BulletProviderHolder::OnEnableInteractionStateChanged(enable);
    // The cylinder takes the finger only while it is out: enabling a closed crane leaves it
    // disabled.
    if (_barrel) _barrel->SetEnableInteraction(enable && _isOpen);
}

void RevolverBulletProviderHolder::OnSwitchTapped() {
    if (!EnableInteraction() || _isOpen) return;
    // With the hammer drawn back the hand holds the cylinder in the frame: it swings out only from rest.
    if (auto* revolver = dynamic_cast<::Revolver*>(Gun()))
        if (const RevolverHammerHolder* hammer = revolver->HammerHolder();
            hammer && hammer->Normalized() > Closed)
            return;
    // The trigger and hammer are locked before the crane begins to move, so neither can be worked
    // during the swing out.
    SetIsOpen(true);
    SetIsInTransition(true);
    SwingTo(1);
    Play(_barrelOpenSound);
}

void RevolverBulletProviderHolder::SetIsOpen(bool open) {
    _isOpen = open;
    Engine().Journal().Record(open ? "CylinderOpened" : "CylinderClosed", &Object());
    auto* revolver = dynamic_cast<::Revolver*>(Gun());
    if (!revolver) return;
    // Whichever of the two firing parts the revolver has is locked on opening and released on
    // closing. The cylinder goes the opposite way.
    std::vector<IIntractableGunPart*> locked;
    if (::Trigger* trigger = revolver->Trigger()) locked.push_back(trigger);
    if (RevolverHammerHolder* hammer = revolver->HammerHolder()) locked.push_back(hammer);
    if (open) {
        revolver->RemoveDisableParts({_barrel.Get()});
        revolver->AddDisableParts(locked);
    } else {
        // Closed, the cylinder sits in the frame: a spin still running ends on its chamber.
        if (_barrel) _barrel->SettleAtOnce();
        revolver->RemoveDisableParts(locked);
        revolver->AddDisableParts({_barrel.Get()});
    }
}

bool RevolverBulletProviderHolder::Busy() const {
    // `_reloadingBullets` covers a reload run by this crane; the cylinder's own Loading also
    // covers one started on it directly.
    return !_isOpen || _reloadingBullets || (_barrel && _barrel->Loading());
}

void RevolverBulletProviderHolder::OnCraneMove(const glm::vec3& move) {
    if (Busy()) return;
    // Dragging up closes.
    const float change = _barrelHolderDelta.GetDeltaNormalizedOfDistance(glm::dot(move, glm::vec3(0, 1, 0)));
    // From 1, a change of 0.25 leaves the crane at 0.75. Reaching 0 here does not yet close it;
    // that waits for the finger to let go.
    SetNormalized(std::clamp(_normalized - change, 0.f, 1.f));
}

void RevolverBulletProviderHolder::OnDetectorInteractionStart(InteractionDetector* detector) {
    BulletProviderHolder::OnDetectorInteractionStart(detector);
    if (detector != _linearInteractionDetector || Busy()) return;
    // A swing still running would pull against the finger, so grabbing the crane ends it.
    StopRoutine(_barrelCoroutine);
    Play(_barrelCloseSound);
}

void RevolverBulletProviderHolder::OnDetectorInteractionEnd(InteractionDetector* detector) {
    BulletProviderHolder::OnDetectorInteractionEnd(detector);
    if (detector != _linearInteractionDetector || Busy()) return;
    // Let go at 0.59 the crane closes, at 0.6 it swings back out. If the drag already brought it
    // to 0, the swing moves nothing but still runs its closing steps.
    SwingTo(_normalized < CloseBelow ? 0.f : 1.f);
}

void RevolverBulletProviderHolder::SwingTo(float target) {
    StopRoutine(_barrelCoroutine);
    _barrelCoroutine = StartRoutine(Swing(target));
}

Routine RevolverBulletProviderHolder::Swing(float target) {
    while (_normalized != target) {
        const float step = SwingSpeed * platform::Time::DeltaTime();
        const float rest = target - _normalized;
        // The last step assigns the target itself, which lets the loop compare floats exactly. At
        // 0.02 seconds a frame a step is 0.1, so a full swing takes about ten.
        SetNormalized(std::abs(rest) <= step ? target : _normalized + std::copysign(step, rest));
        if (_normalized == target) break;
        co_await platform::NextFrame{};
    }
    // Swung out, the crane stays in transition; only the way back to 0 ends that and releases the
    // trigger and hammer.
    if (target > 0) co_return;
    SetIsInTransition(false);
    if (_isOpen) SetIsOpen(false);
}

void RevolverBulletProviderHolder::SetNormalized(float value) {
    const float previous = _normalized;
    _barrelHolderDelta.SetNormalized(std::clamp(value, 0.f, 1.f));
    if (_switch && _minSwitchPoint && _maxSwitchPoint) {
        // At 0.05 of the swing the latch is pushed halfway; from 0.1 on it stays fully in.
        const float pushed = std::clamp(value / LatchTravel, 0.f, 1.f);
        const platform::Transform& rest = _minSwitchPoint->Transform();
        const platform::Transform& in = _maxSwitchPoint->Transform();
        _switch->Transform().SetPosition(glm::mix(rest.Position(), in.Position(), pushed));
        _switch->Transform().SetRotation(glm::slerp(rest.Rotation(), in.Rotation(), pushed));
    }
    _normalized = value;
    // Comparing old with new raises the event on the crossing, not on each frame: 0.05 to 0 raises
    // it, 0.005 to 0 does not. When a swing brings the crane home, IsOpen is still true here, as
    // Swing clears it afterwards.
    if (previous > Closed && value <= Closed) {
        Engine().Journal().Record("StopClosed", &Object());
        StopClosed.Raise();
    }
    if (previous < Closed && value >= Closed) {
        Engine().Journal().Record("StartOpen", &Object());
        StartOpen.Raise();
    }
}

void RevolverBulletProviderHolder::Reload(std::function<void()> completed) {
    StartRoutine(ReloadEnumerator(std::move(completed)));
}

Routine RevolverBulletProviderHolder::ReloadEnumerator(std::function<void()> completed) {
    _reloadingBullets = true;
    // Remembered so that a crane disabled before the reload is still disabled after it.
    const bool enable = EnableInteraction();
    SetEnableInteraction(false);
    if (_barrel) {
        _barrel->Reload(-1);
        // The cylinder can go away during the wait; the test for it then ends the wait, and
        // `completed` is still called.
        co_await platform::Until{[this] { return !_barrel || !_barrel->Loading(); }};
    }
    SetEnableInteraction(enable);
    _reloadingBullets = false;
    if (completed) completed();
}

void RevolverBulletProviderHolder::LoadFields(platform::FieldReader& fields) {
    BulletProviderHolder::LoadFields(fields);
    fields.Require("_barrel", _barrel);
    fields.Require("_barrelHolder", _barrelHolder);
    fields.RequireRecord("_barrelHolderDelta", [this](platform::FieldReader& record) {
        _barrelHolderDelta.ReadFields(record);
        _barrelHolderDelta.RequireTravel(record);
    });
    // The finger's travel up or down is divided by the crane's own travel.
    if (!_barrelHolderDelta.IsPositionMainDriver())
        fields.Fail("_barrelHolderDelta", "the crane is dragged along its travel: set isPositionMainDriver");
    fields.Require("_switch", _switch);
    fields.Require("_minSwitchPoint", _minSwitchPoint);
    fields.Require("_maxSwitchPoint", _maxSwitchPoint);
    ReadTransformDirection(fields, "_direction", _direction);
    // Both sounds may be left out: Play skips an unset source.
    fields.Read("_barrelCloseSound", _barrelCloseSound);
    fields.Read("_barrelOpenSound", _barrelOpenSound);
}

void RevolverBulletProviderHolder::Register(platform::ComponentRegistry& registry) {
    registry.Register<RevolverBulletProviderHolder>(
        "RevolverBulletProviderHolder", [](RevolverBulletProviderHolder& holder,
                                           platform::FieldReader& fields) { holder.LoadFields(fields); });
}

void RevolverBulletProviderHolder::WriteState(nlohmann::json& state) const {
    BulletProviderHolder::WriteState(state);
    state["IsOpen"] = _isOpen;
    state["Normalized"] = _normalized;
    state["ReloadingBullets"] = _reloadingBullets;
    state["CanReload"] = CanReload();
}
