/*
 * Runs the revolver's cylinder: its chambers and rounds, its turning, the ejector rod and the
 * loading. _angle and _currentBulletIndex are shared by the ways of turning it: the hammer steps
 * them together through the lock methods, while a finger moves only the angle and the index
 * follows when the cylinder settles on a chamber. Pushing the rod far enough empties the chambers,
 * and LoadBullets fills the empty ones one after another. Start creates the two touch detectors,
 * and using one switches the other off until the finger lifts.
 */
#include "gun/RevolverBarrel.h"

#include "core/CommonExtension.h"
#include "core/SimpleCoroutine.h"
#include "core/TransformDirection.h"
#include "gun/Bullet.h"
#include "gun/Gun.h"
#include "interaction/LinearInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/SceneObject.h"
#include "platform/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

using platform::NextFrame;
using platform::Routine;
using platform::Time;

namespace {

// Near enough to a point on the way in to count as there.
constexpr float Arrived = 1e-4f;
// The rod clicks near its ends; beyond PushedOut it throws everything out of the chambers.
constexpr float RodHome = 0.01f;
constexpr float PushedOut = 0.9f;
// A flick counts only when the finger was still turning the cylinder this recently (game seconds).
constexpr double FlickWindow = 0.05;
// Ejected rounds and cases leave the chambers backwards at this speed before they fall.
constexpr float EjectSpeed = 1.5f;

// Sounds are optional: an unset source is skipped.
void Play(const platform::Ref<platform::AudioSource>& source) {
    if (source) source->Play();
}

// The reference is tested after the wait, so an object already destroyed by then is left alone.
Routine DestroyLater(platform::Ref<platform::SceneObject> object, float seconds) {
    co_await platform::Seconds{seconds};
    if (object) object->Engine().Destroy(*object);
}

// Moves a transform straight towards `to` at `speed`, until it is within Arrived.
Routine TravelTo(platform::Ref<platform::SceneObject> moved, glm::vec3 to, float speed) {
    // Tested again on each frame, so the routine ends if the object is destroyed on the way.
    while (moved) {
        platform::Transform& transform = moved->Transform();
        const glm::vec3 offset = to - transform.Position();
        const float distance = glm::length(offset);
        if (distance <= Arrived) co_return;
        const float step = speed * Time::DeltaTime();
        // The last step lands on the target itself: with 0.02 left and a step of 0.05 there is no
        // overshoot. The return above keeps the division away from a zero distance.
        transform.SetPosition(step >= distance ? to : transform.Position() + offset / distance * step);
        co_await NextFrame{};
    }
}

} // namespace

RevolverBarrel::RevolverBarrel() = default;
RevolverBarrel::~RevolverBarrel() = default;

// Counts rounds that can still be fired. With two live rounds, three spent cases and one empty
// chamber this gives 2, while MaxReloadableBullet gives 1, because a spent case blocks its chamber
// until it is ejected.
int RevolverBarrel::CurrentBullets() const {
    return static_cast<int>(
        std::count_if(_bulletHolders.begin(), _bulletHolders.end(),
                      [](const BulletHolder& holder) { return holder.bullet && !holder.bullet->Shooted(); }));
}

int RevolverBarrel::MaxReloadableBullet() const {
    return static_cast<int>(std::count_if(_bulletHolders.begin(), _bulletHolders.end(),
                                          [](const BulletHolder& holder) { return !holder.bullet; }));
}

// A fired round stays in its chamber as a spent case, so the same chamber gives false until it is
// ejected and reloaded. An empty chamber also gives false, and nothing is changed then.
bool RevolverBarrel::TakeBullet() {
    if (_bulletHolders.empty()) return false;
    const std::size_t chamber = static_cast<std::size_t>(_currentBulletIndex + 1) % _bulletHolders.size();
    ::Bullet* round = _bulletHolders[chamber].bullet.Get();
    if (!round || round->Shooted()) return false;
    round->SetShooted(true);
    return true;
}

// A count other than -1 is only warned about; every empty chamber is filled all the same.
void RevolverBarrel::Reload(int bulletsCount) {
    if (bulletsCount != -1) platform::Log().Warning("Bullet Count For Reload not supported to this gun");
    // A reload under way already fills every chamber it found empty.
    if (_loading) return;
    StartRoutine(LoadBullets());
}

platform::SceneObject* RevolverBarrel::Cylinder() const { return _cylinder ? &_cylinder->Object() : nullptr; }

// _angle keeps the value as given, whole turns and sign included; only the picture uses the
// wrapped angle. With 6 chambers and 4 pictures, 75 degrees gives 75 / 60 * 4 = 5, so picture 1,
// and -15 wraps to 345, which gives 23, so picture 3.
void RevolverBarrel::SetAngle(float angle) {
    _angle = angle;
    if (!_cylinder || _cylinderSprites.empty() || _bulletHolders.empty()) return;
    const float step = 360.f / static_cast<float>(_bulletHolders.size());
    const float wrapped = angle - 360.f * std::floor(angle / 360.f);
    const auto count = static_cast<long>(_cylinderSprites.size());
    // The pictures cover one chamber step and repeat; halves round to even.
    const long k = std::lrint(wrapped / step * static_cast<float>(count));
    _cylinder->SetSprite(_cylinderSprites[static_cast<std::size_t>(((k % count) + count) % count)]);
}

// The result can equal the number of chambers: with 6 of them, 340 degrees is 5.67 steps and
// rounds to 6, which is chamber 0 a full turn on. Callers take the remainder before storing it as
// an index.
int RevolverBarrel::FindNearestHole() const {
    if (_bulletHolders.empty()) return 0;
    const float step = 360.f / static_cast<float>(_bulletHolders.size());
    float wrapped = std::fmod(_angle, 360.f);
    if (wrapped < 0) wrapped += 360.f;
    return static_cast<int>(std::lrint(wrapped / step));
}

// Only the change from free to coupled begins a new step. Repeated calls while coupled leave the
// step under way alone, which the gun relies on as it calls this during the hammer's travel.
void RevolverBarrel::SetLocked(bool locked) {
    if (locked && !_locked) {
        // The hand takes the cylinder where it stands: a spin still running ends on its chamber.
        SettleAtOnce();
        // Read after SettleAtOnce, which may just have changed the index.
        _lockStartIndex = _currentBulletIndex;
        _lockStepDone = false;
    }
    _locked = locked;
}

// Turns the cylinder by a share of one step from the chamber where it was coupled. With 6 chambers
// and a start at index 2, 0.5 gives 150 degrees, and 1 gives 180 degrees and index 3. From index 5
// the angle reaches 360 while the index wraps to 0.
void RevolverBarrel::SetLockRotateNormalizedElapse(float elapse) {
    if (!_locked) throw platform::Error("The cylinder turns with the hammer only while coupled to it");
    if (_bulletHolders.empty()) return;
    const float step = 360.f / static_cast<float>(_bulletHolders.size());
    if (_lockStepDone) {
        // The cylinder stop holds the completed step until the hammer lets go.
        SetAngle(step * static_cast<float>(_lockStartIndex + 1));
        return;
    }
    SetAngle(step * static_cast<float>(_lockStartIndex) + step * elapse);
    if (elapse >= 1) {
        // The flag lets the index advance once per coupling, however many moves arrive at or past
        // the full step, and keeps the falling hammer from turning the cylinder back.
        _lockStepDone = true;
        _currentBulletIndex = (_currentBulletIndex + 1) % MaxBullets();
        Engine().Journal().Record("CylinderTurned", &Object(), {{"index", _currentBulletIndex}});
    }
}

// Whether a spin is running is asked before the routines are stopped, as the answer concerns the
// spin being cut short. A spin caught at 130 degrees with 6 chambers ends on chamber 2 at 120
// degrees; without a spin, index, angle and journal stay untouched.
void RevolverBarrel::SettleAtOnce() {
    const bool spinning = Spinning();
    StopRoutine(_spinCoroutine);
    StopRoutine(_cylinderCoroutine);
    if (!spinning || _bulletHolders.empty()) return;
    _currentBulletIndex = FindNearestHole() % MaxBullets();
    SetAngle(360.f / static_cast<float>(MaxBullets()) * static_cast<float>(_currentBulletIndex));
    Engine().Journal().Record("CylinderTurned", &Object(), {{"index", _currentBulletIndex}});
}

void RevolverBarrel::Start() {
    _handleDelta.SetTransform(&_handle->Transform());
    _handleNormalized = 0;
    CreateDetectors();
    SetAngle(_angle);
    // Chambers that already hold a round keep it. The others are filled on the spot, without the
    // travel, sound and journal entries of a reload.
    if (_loadAtStart)
        for (BulletHolder& holder : _bulletHolders)
            if (!holder.bullet) Seat(holder, MakeRound());
}

void RevolverBarrel::CreateDetectors() {
    platform::SceneObject& cylinder = _cylinder->Object();
    auto& spin = MakeDetector<::LinearInteractionDetector>(_cylinderDirection, &cylinder,
                                                           &cylinder.Transform(), InteractionProvider());
    _barrelInteractionDetector = &spin;
    _subscriptions.emplace_back(spin.DetectLinearMove, [this](glm::vec3 move) { OnSpin(move); });
    auto& rod = MakeDetector<::LinearInteractionDetector>(_handleDelta.MoveDirection(), _handle.Get(),
                                                          &Transform(), InteractionProvider());
    _handleLinearInteractionDetector = &rod;
    _subscriptions.emplace_back(rod.DetectLinearMove, [this](glm::vec3 move) { OnRodMove(move); });
    for (::LinearInteractionDetector* detector : {&spin, &rod}) {
        detector->SetEnableInteraction(EnableInteraction());
        AddInteractionDetector(detector);
    }
    // Heard after the part's own bookkeeping, which subscribed when the detectors were added.
    _subscriptions.emplace_back(spin.InteractionStart(), [this](IIntractable*) { OnSpinStart(); });
    _subscriptions.emplace_back(spin.InteractionEnd(), [this](IIntractable*) { OnSpinEnd(); });
    _subscriptions.emplace_back(rod.InteractionStart(), [this](IIntractable*) { OnRodStart(); });
    _subscriptions.emplace_back(rod.InteractionEnd(), [this](IIntractable*) { OnRodEnd(); });
}

// The detectors do not exist before Start, hence the tests.
void RevolverBarrel::SetDetectorsEnabled(bool enable) {
    if (_barrelInteractionDetector) _barrelInteractionDetector->SetEnableInteraction(enable);
    if (_handleLinearInteractionDetector) _handleLinearInteractionDetector->SetEnableInteraction(enable);
}

// ---- Spinning ----

void RevolverBarrel::OnSpinStart() {
    if (_handleLinearInteractionDetector) _handleLinearInteractionDetector->SetEnableInteraction(false);
    // A finger on a turning cylinder stops it.
    StopRoutine(_spinCoroutine);
    // A spin hands over to a snap kept in the other field, so both have to be stopped.
    StopRoutine(_cylinderCoroutine);
    // Sampling begins afresh, so the speed of an earlier flick cannot carry over into this touch.
    _spinSampleTime = Time::GameTime();
    _spinSampleAngle = _angle;
    _spinVelocity = 0;
    Play(_onBarrelRotateSoundsEffect);
}

void RevolverBarrel::OnSpin(const glm::vec3& move) {
    // Dragging up turns it backward.
    SetAngle(_angle + glm::dot(move, glm::vec3(0, 1, 0)) * -SpinDegreesPerUnit);
    const double now = Time::GameTime();
    // Several moves can share one game time. They then add to the angle alone, which avoids
    // dividing by zero, and the next later move counts them in: 3 degrees at the sample's time and
    // 3 more 0.02 seconds later make 300 degrees a second.
    if (now > _spinSampleTime) {
        _spinVelocity = static_cast<float>((_angle - _spinSampleAngle) / (now - _spinSampleTime));
        _spinSampleTime = now;
        _spinSampleAngle = _angle;
    }
}

// Both branches end in SnapToNearestHole, directly or after the free spin. Dragging changes only
// the angle, so the index keeps its old value until that routine finishes.
void RevolverBarrel::OnSpinEnd() {
    if (_handleLinearInteractionDetector)
        _handleLinearInteractionDetector->SetEnableInteraction(EnableInteraction());
    // A finger that rests before lifting leaves an old sample, so its earlier speed is dropped and
    // the cylinder just snaps.
    const bool flicked = Time::GameTime() - _spinSampleTime <= FlickWindow;
    const float velocity = flicked ? _spinVelocity : 0.f;
    if (std::abs(velocity) >= LeastFreeSpin)
        _spinCoroutine = StartRoutine(Spin(velocity));
    else
        _cylinderCoroutine = StartRoutine(SnapToNearestHole());
}

Routine RevolverBarrel::Spin(float velocity) {
    co_await SimpleCoroutine::CoastEnumerator(velocity, SpinFriction,
                                              [this](float moved) { SetAngle(_angle + moved); });
    // The snap is a routine of its own and goes on after this one has ended.
    _cylinderCoroutine = StartRoutine(SnapToNearestHole());
}

// Turns to the nearest chamber without unwinding whole turns. With 6 chambers and an angle of 710,
// the wrapped 350 rounds to hole 6 and target 360; the difference of -350 becomes 10, so the
// cylinder runs on to 720 and the index becomes 0.
Routine RevolverBarrel::SnapToNearestHole() {
    const float step = 360.f / static_cast<float>(std::max<std::size_t>(_bulletHolders.size(), 1));
    const int hole = FindNearestHole();
    const float target = static_cast<float>(hole) * step;
    // The shorter way round, keeping the angle's own turns.
    float difference = std::fmod(target - _angle, 360.f);
    if (difference > 180.f) difference -= 360.f;
    if (difference <= -180.f) difference += 360.f;
    const float end = _angle + difference;
    // Comparing floats for equality works here because the last step assigns the end value itself.
    while (_angle != end) {
        const float rest = end - _angle;
        const float move = SnapSpeed * Time::DeltaTime();
        SetAngle(std::abs(rest) <= move ? end : _angle + std::copysign(move, rest));
        if (_angle == end) break;
        co_await NextFrame{};
    }
    // Set only on arrival: a snap stopped on the way leaves the old index in place.
    _currentBulletIndex = _bulletHolders.empty() ? 0 : hole % MaxBullets();
    Engine().Journal().Record("CylinderTurned", &Object(), {{"index", _currentBulletIndex}});
}

// ---- The ejector rod ----

void RevolverBarrel::OnRodStart() {
    // The cylinder cannot be spun while the rod is held, and the rod's own return is stopped so
    // that it does not work against the finger.
    if (_barrelInteractionDetector) _barrelInteractionDetector->SetEnableInteraction(false);
    StopRoutine(_handleTransformCoroutine);
}

// Only the part of the move along the rod's axis counts: with the axis pointing along x, a move of
// (0.3, 0.4, 0) counts as 0.3. That distance becomes a share of the travel and is added to the
// rod's present place, held between 0 and 1. An axis without length gives no direction, so the
// move is dropped.
void RevolverBarrel::OnRodMove(const glm::vec3& move) {
    const glm::vec3 axis =
        Transform().TransformDirection(ExtensionScript::ToVector(_handleDelta.MoveDirection()));
    const float length = glm::length(axis);
    if (length <= 0) return;
    const float distance = glm::dot(move, axis / length);
    SetHandleNormalized(
        std::clamp(_handleNormalized + _handleDelta.GetDeltaNormalizedOfDistance(distance), 0.f, 1.f));
}

void RevolverBarrel::OnRodEnd() {
    // Goes back to the part's own setting, which may be off, rather than simply on.
    if (_barrelInteractionDetector) _barrelInteractionDetector->SetEnableInteraction(EnableInteraction());
    StopRoutine(_handleTransformCoroutine);
    _handleTransformCoroutine = StartRoutine(ReturnRod());
}

// RodReturnSpeed is in shares of the full travel per second. The lower bound makes the rod end at
// exactly 0, where the loop stops.
Routine RevolverBarrel::ReturnRod() {
    while (_handleNormalized > 0) {
        SetHandleNormalized(std::max(0.f, _handleNormalized - RodReturnSpeed * Time::DeltaTime()));
        if (_handleNormalized <= 0) break;
        co_await NextFrame{};
    }
}

void RevolverBarrel::SetHandleNormalized(float value) {
    const float previous = _handleNormalized;
    value = std::clamp(value, 0.f, 1.f);
    _handleNormalized = value;
    _handleDelta.SetNormalized(value);
    if (value > PushedOut) EjectAll();
    if (previous > RodHome && value <= RodHome) Play(_rodStartSound);
    if (previous < PushedOut && value >= PushedOut) Play(_rodEndSound);
}

// Live rounds and spent cases are thrown out alike, and the cleared chambers are what the next
// reload finds empty. A cylinder with nothing in it makes no sound and no journal entry.
void RevolverBarrel::EjectAll() {
    int ejected = 0;
    for (BulletHolder& holder : _bulletHolders) {
        ::Bullet* round = holder.bullet.Get();
        holder.bullet.Reset();
        if (!round) continue;
        ++ejected;
        platform::SceneObject& thrown = round->Object();
        // Detached, so the round no longer follows the gun while it falls.
        thrown.SetParent(nullptr, true);
        round->SetFront(true);
        if (IRigid2D* rigid = round->Rigid()) {
            rigid->SetIsKinematic(false);
            const glm::vec3 back = -GunRight() * EjectSpeed;
            rigid->SetVelocity(glm::vec2(back.x, back.y));
            // Each round draws its own spin, so a full cylinder does not tumble as one piece.
            rigid->SetAngularVelocity(
                std::uniform_real_distribution<float>(0.f, 1000.f)(CommonExtension::Generator()));
        }
        // The timer runs on the round itself, which no longer belongs to the cylinder.
        round->StartRoutine(DestroyLater(platform::Ref<platform::SceneObject>(thrown), EjectedLifetime));
    }
    if (ejected == 0) return;
    Play(_barrelBulletsEject);
    Engine().Journal().Record("CylinderEjected", &Object(), {{"count", ejected}});
}

// ---- Loading ----

glm::vec3 RevolverBarrel::GunRight() const {
    // The cast lets a const method ask for the gun. With no gun, the x axis is used as its right.
    const ::Gun* gun = const_cast<RevolverBarrel*>(this)->Gun();
    return gun ? gun->Transform().Right() : glm::vec3(1, 0, 0);
}

::Bullet& RevolverBarrel::MakeRound() {
    platform::SceneObject& created = Engine().Instantiate(_bullet, &Object());
    ::Bullet* round = created.GetComponent<::Bullet>();
    // The copy is destroyed before the throw, so a template without a Bullet leaves nothing behind
    // in the scene.
    if (!round) {
        Engine().Destroy(created);
        throw platform::Error("The cylinder's _bullet has no Bullet");
    }
    return *round;
}

// The pose is set after the parent, so the round lies on the chamber's point whatever the change
// of parent did to it. The chamber counts as filled from the last assignment on.
void RevolverBarrel::Seat(BulletHolder& holder, ::Bullet& round) {
    platform::Transform& point = holder.point->Transform();
    round.Object().SetParent(&point.Object(), true);
    round.Transform().SetPosition(point.Position());
    round.Transform().SetRotation(point.Rotation());
    holder.bullet = &round;
}

// Fills the empty chambers in order. With chambers 1 and 4 empty, the second round sets out
// BulletInterval seconds after the first, and both may be on their way at once; _arriving counts
// them. The detectors stay off meanwhile, so a finger can neither spin the cylinder nor push the
// rod.
Routine RevolverBarrel::LoadBullets() {
    _loading = true;
    SetDetectorsEnabled(false);
    _arriving = 0;
    bool first = true;
    for (std::size_t chamber = 0; chamber < _bulletHolders.size(); ++chamber) {
        if (_bulletHolders[chamber].bullet) continue;
        if (!first) co_await platform::Seconds{BulletInterval};
        first = false;
        // Looked at again, because the chamber may have been filled during the pause.
        if (_bulletHolders[chamber].bullet) continue;
        const glm::vec3 point = _bulletHolders[chamber].point->Transform().Position();
        ::Bullet& round = MakeRound();
        // The round starts _bulletLength behind the chamber and _bulletDepth below that, so the
        // first leg in TravelIn lifts it straight up and the second pushes it forward into place.
        round.Transform().SetPosition(point - GunRight() * _bulletLength - glm::vec3(0, 1, 0) * _bulletDepth);
        round.Transform().SetRotation(glm::quat(1, 0, 0, 0));
        // Counted before the routine starts, as TravelIn takes the count down at its end and the
        // wait below lets go at 0.
        ++_arriving;
        StartRoutine(TravelIn(platform::Ref<::Bullet>(round), chamber));
    }
    co_await platform::Until{[this] { return _arriving == 0; }};
    SetDetectorsEnabled(EnableInteraction());
    _loading = false;
}

Routine RevolverBarrel::TravelIn(platform::Ref<::Bullet> round, std::size_t chamber) {
    const platform::Ref<platform::SceneObject> point = _bulletHolders[chamber].point;
    if (round && point) {
        // The seat is read once, so the flight does not follow a gun that moves meanwhile; Seat
        // then puts the round on the point's present place.
        const glm::vec3 seat = point->Transform().Position();
        const platform::Ref<platform::SceneObject> moved(&round->Object());
        co_await TravelTo(moved, seat - GunRight() * _bulletLength, BulletSpeed);
        co_await TravelTo(moved, seat, BulletSpeed);
    }
    // Either object may have been destroyed during the travel. The chamber then stays empty, but
    // the count below still drops, so LoadBullets is not left waiting.
    if (round && point) {
        Play(_bulletInSound);
        Seat(_bulletHolders[chamber], *round);
        Engine().Journal().Record("CartridgeSeated", &Object(), {{"chamber", chamber}});
    }
    --_arriving;
}

// ---- Content and state ----

void RevolverBarrel::LoadFields(platform::FieldReader& fields) {
    SimpleIntractableGunPart::LoadFields(fields);
    fields.ReadRecords("_bulletHolders", _bulletHolders,
                       [](platform::FieldReader& record, BulletHolder& holder) {
                           record.Require("point", holder.point);
                           record.Read("bullet", holder.bullet);
                       });
    // The chambers divide the whole turn: without one there is no step to turn by.
    if (_bulletHolders.empty()) fields.Fail("_bulletHolders", "the cylinder needs at least one chamber");
    ReadTransformDirection(fields, "_cylinderDirection", _cylinderDirection);
    fields.Require("_cylinder", _cylinder);
    std::vector<std::string> sprites;
    fields.Read("_cylinderSprites", sprites);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        auto texture = platform::Engine::Current().Graphics().GetTexture(sprites[i]);
        if (!texture) fields.Fail("_cylinderSprites/" + std::to_string(i), "no texture '" + sprites[i] + "'");
        _cylinderSprites.push_back(std::move(texture));
    }
    fields.Read("_barrelBulletsEject", _barrelBulletsEject);
    fields.Read("_onBarrelRotateSoundsEffect", _onBarrelRotateSoundsEffect);
    fields.Read("_bulletInSound", _bulletInSound);
    fields.Read("_rodStartSound", _rodStartSound);
    fields.Read("_rodEndSound", _rodEndSound);
    fields.Require("_handle", _handle);
    fields.RequireRecord("_handleDelta", [this](platform::FieldReader& record) {
        _handleDelta.ReadFields(record);
        _handleDelta.RequireTravel(record);
    });
    // The rod is pushed along its travel: a delta read from its rotation would leave it without one.
    if (!_handleDelta.IsPositionMainDriver())
        fields.Fail("_handleDelta", "the ejector rod moves along its travel: set isPositionMainDriver");
    fields.Read("_bulletDepth", _bulletDepth);
    fields.Read("_bulletLength", _bulletLength);
    fields.Require("_bullet", _bullet);
    // Reports a cartridge without a Bullet while the content is read, instead of leaving it to the
    // throw in MakeRound.
    fields.CheckTemplateBuilds("_bullet", _bullet, [](platform::SceneObject& round) {
        return round.GetComponent<::Bullet>() ? "" : "the cartridge has no Bullet component";
    });
    fields.Read("_loadAtStart", _loadAtStart);
    fields.Read("_currentBulletIndex", _currentBulletIndex);
    // Comes after the chambers have been read, since their number is the upper bound.
    if (!(_currentBulletIndex >= 0 && _currentBulletIndex < MaxBullets()))
        fields.Fail("_currentBulletIndex", "must name one of the chambers");
}

void RevolverBarrel::Register(platform::ComponentRegistry& registry) {
    registry.Register<RevolverBarrel>(
        "RevolverBarrel",
        [](RevolverBarrel& barrel, platform::FieldReader& fields) { barrel.LoadFields(fields); });
}

void RevolverBarrel::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["CurrentBullets"] = CurrentBullets();
    state["MaxBullets"] = MaxBullets();
    state["MaxReloadableBullet"] = MaxReloadableBullet();
    state["CurrentBulletIndex"] = _currentBulletIndex;
    state["Angle"] = _angle;
    state["Locked"] = _locked;
    state["Loading"] = _loading;
    state["HandleNormalized"] = _handleNormalized;
    // One word per chamber, in order: the Loaded ones add up to CurrentBullets and the Empty ones
    // to MaxReloadableBullet, while Fired ones count in neither.
    nlohmann::json chambers = nlohmann::json::array();
    for (const BulletHolder& holder : _bulletHolders)
        chambers.push_back(!holder.bullet ? "Empty" : holder.bullet->Shooted() ? "Fired" : "Loaded");
    state["Chambers"] = std::move(chambers);
}
