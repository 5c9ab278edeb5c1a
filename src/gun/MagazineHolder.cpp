/*
 * Moves a magazine in and out of a gun along a path of three points: seat, leave point and far
 * end. A drag slides the handle along that path; on release it slides back to the seat, or runs on
 * to the far end, where the magazine flies off. A reload then brings the shown magazine to the
 * handle and drives both home. The state and the transition flag are set together, _reloading
 * keeps a return and a reload from overlapping, and a release switches interaction off until the
 * magazine is seated again.
 */
#include "gun/MagazineHolder.h"

#include "core/SimpleCoroutine.h"
#include "gun/Magazine.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/SpatialMath.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

using platform::NextFrame;
using platform::Routine;
using platform::Time;

MagazineHolder::MagazineHolder() = default;
MagazineHolder::~MagazineHolder() = default;

platform::Transform& MagazineHolder::Point(const platform::Ref<platform::SceneObject>& point,
                                           const char* name) {
    // A point that is not assigned fails with its name rather than as a null access further on.
    if (!point) throw platform::Error(std::string("The magazine holder has no ") + name);
    return point->Transform();
}

platform::Transform& MagazineHolder::Handle() const { return Point(magazineHandle, "magazineHandle"); }

::Magazine* MagazineHolder::Magazine() const {
    // The first shown entry wins; with none shown the result is null, and so is the provider.
    for (const auto& magazine : magazines)
        if (magazine && magazine->Object().ActiveSelf()) return magazine.Get();
    return nullptr;
}

glm::vec3 MagazineHolder::MoveDirectionProvider() const {
    const glm::vec3 direction = _path.GetDirection(Handle().Position());
    // Depth is dropped and the rest scaled to length 1: (0.3, -0.4, 0.5) has a flat length of 0.5
    // and becomes (0.6, -0.8, 0). A direction straight into the screen gives zero instead of a
    // division by almost nothing.
    const glm::vec2 flat(direction.x, direction.y);
    const float length = glm::length(flat);
    if (length <= 1e-5f) return glm::vec3(0.f);
    return glm::vec3(flat / length, 0.f);
}

float MagazineHolder::LeavePointNormalized() const {
    const float total = _path.TotalLength();
    // The share of the path that lies before the leave point: 2 units from the seat on a path 8
    // long gives 0.25.
    if (total <= 0) return 0;
    return glm::distance(Point(magHandleOriginalPoint, "magHandleOriginalPoint").Position(),
                         Point(magHandleLeavePoint, "magHandleLeavePoint").Position()) /
           total;
}

bool MagazineHolder::AbleToDropMagazine() const {
    // Strictly beyond: a release exactly at the leave point still goes back.
    return _path.Calculate(Handle().Position()).normalized > LeavePointNormalized();
}

glm::quat MagazineHolder::GetMagHandleRotationForProgressPosition(const glm::vec3& position) const {
    return _path.Calculate(position).rotation;
}

void MagazineHolder::UpdateBulletProvider() { SetBulletProvider(Magazine()); }

void MagazineHolder::SetCurrentState(State state) {
    _currentState = state;
    // Each state but None counts as moving, Leaved included, so the part reports a transition from
    // the grab until a magazine is seated again.
    SetIsInTransition(state != State::None);
}

void MagazineHolder::Start() {
    _camera = platform::Camera::Main();
    Init();
}

void MagazineHolder::Update() { UpdateBulletProvider(); }

void MagazineHolder::Init() {
    // The order gives the path its direction: 0 is the seat, 1 the far end, and the path's
    // direction leads outwards.
    _path.AddTransform(Point(magHandleOriginalPoint, "magHandleOriginalPoint"));
    _path.AddTransform(Point(magHandleLeavePoint, "magHandleLeavePoint"));
    _path.AddTransform(Point(magHandleMaximumPoint, "magHandleMaximumPoint"));

    platform::SceneObject* touch = touchableGO.Get();
    auto& detector = MakeDetector<::LinearInteractionDetector>([this] { return MoveDirectionProvider(); },
                                                               touch, touch ? &touch->Transform() : nullptr,
                                                               InteractionProvider());
    _linearInteractionDetector = &detector;
    // Interaction may have been switched on before the detector existed.
    detector.SetEnableInteraction(EnableInteraction());
    _subscriptions.emplace_back(detector.DetectLinearMove, [this](glm::vec3 move) { OnLinearMove(move); });
    AddInteractionDetector(&detector);
    // Heard after the part's own bookkeeping, which subscribed when the detector was added.
    _subscriptions.emplace_back(detector.InteractionStart(), [this](IIntractable*) { OnDetectorStarted(); });
    _subscriptions.emplace_back(detector.InteractionEnd(), [this](IIntractable*) { OnDetectorEnded(); });
}

void MagazineHolder::OnDetectorStarted() {
    SetCurrentState(State::Interaction);
    PlayClipIfCan(_magOutSound.Get());
}

void MagazineHolder::OnDetectorEnded() {
    // A magazine sliding back keeps the Interaction state until it is seated.
    if (AbleToDropMagazine())
        DropMagazine();
    else
        ReturnTheMagazine();
}

void MagazineHolder::OnLinearMove(const glm::vec3& move) {
    platform::Transform& handle = Handle();
    // The moved point is put back on the path, so sideways finger movement does not pull the
    // handle off it. Near either end the exact point is taken; on a path 8 long the upper limit
    // catches the last 0.008.
    const SimpleTransformPath::Calculation place = _path.Calculate(handle.Position() + move);
    if (place.normalized >= 0.999f) {
        const platform::Transform& end = Point(magHandleMaximumPoint, "magHandleMaximumPoint");
        handle.SetPosition(end.Position());
        handle.SetRotation(end.Rotation());
    } else if (place.normalized <= 0) {
        const platform::Transform& seat = Point(magHandleOriginalPoint, "magHandleOriginalPoint");
        handle.SetPosition(seat.Position());
        handle.SetRotation(seat.Rotation());
    } else {
        handle.SetPosition(place.correctedPosition);
        handle.SetRotation(place.rotation);
    }
}

// Takes one frame's step along the path's local direction, then checks by angle whether the step
// went past the end. Inwards at speed 3 with a frame of 0.02 s the step is 0.06: from 0.03 outside
// the seat the candidate lies 0.03 behind it, its angle to the outward direction is 180 degrees,
// and the seat is taken instead.
void MagazineHolder::StepHandle(float speed, bool outwards) {
    platform::Transform& handle = Handle();
    const glm::vec3 direction = MoveDirectionProvider();
    const float step = Time::DeltaTime() * speed;
    glm::vec3 candidate = handle.Position() + (outwards ? direction : -direction) * step;
    if (outwards) {
        // Past the far end it stops there.
        const glm::vec3 end = Point(magHandleMaximumPoint, "magHandleMaximumPoint").Position();
        if (SpatialMath::Angle(direction, end - candidate) > 95.f) candidate = end;
    } else {
        // Past the seat it stops there.
        const glm::vec3 seat = Point(magHandleOriginalPoint, "magHandleOriginalPoint").Position();
        if (SpatialMath::Angle(direction, candidate - seat) > 90.f) candidate = seat;
    }
    handle.SetPosition(candidate);
    handle.SetRotation(GetMagHandleRotationForProgressPosition(candidate));
}

void MagazineHolder::Seat() {
    const platform::Transform& seat = Point(magHandleOriginalPoint, "magHandleOriginalPoint");
    Handle().SetPosition(seat.Position());
    Handle().SetRotation(seat.Rotation());
}

void MagazineHolder::ReturnTheMagazine() {
    if (_reloading) return;
    _reloading = true;
    const bool enableInteraction = EnableInteraction();
    SetEnableInteraction(false);
    auto seated = [this] {
        const glm::vec3 offset =
            Handle().Position() - Point(magHandleOriginalPoint, "magHandleOriginalPoint").Position();
        // A squared distance: 0.01 means within 0.1 units of the seat.
        return glm::dot(offset, offset) < 0.01f;
    };
    SimpleCoroutine::Create(&Object(), true)
        .CallCoroutineForEveryFrame(
            seated, [this] { StepHandle(3, false); },
            [this, enableInteraction] {
                // Near enough is where the slide stops; the magazine itself clicks home.
                Seat();
                // The state is back to None before the event is raised, so listeners find the part
                // at rest.
                SetCurrentState(State::None);
                Engine().Journal().Record("MagazineReturned", &Object());
                MagazineReturned.Raise();
                SetEnableInteraction(enableInteraction);
                _reloading = false;
            });
}

void MagazineHolder::DropMagazine() {
    SetCurrentState(State::AutoMoving);
    // Interaction stays off from here until ReloadEnumerator has seated a magazine.
    SetEnableInteraction(false);
    // From here on it is on its way out: a bolt racked meanwhile finds nothing to strip.
    if (::Magazine* magazine = Magazine()) magazine->SetLeaving(true);
    auto atTheEnd = [this] {
        const glm::vec3 offset =
            Handle().Position() - Point(magHandleMaximumPoint, "magHandleMaximumPoint").Position();
        // Squared as well, so about 0.003 units; StepHandle puts the handle on the end point
        // itself once a step passes it.
        return glm::dot(offset, offset) < 1e-5f;
    };
    SimpleCoroutine::Create(&Object(), true)
        .CallCoroutineForEveryFrame(
            atTheEnd, [this] { StepHandle(magHolderLeaveSpeed, true); },
            [this] { StartRoutine(FlyAway(Magazine())); });
}

Routine MagazineHolder::FlyAway(platform::Ref<::Magazine> magazine) {
    if (magazine) {
        platform::Transform& flying = magazine->Transform();
        // Detached, so the flight does not depend on the handle's movement. Nothing is destroyed
        // here: the object stays in the magazines list, and a later reload can fetch it back from
        // where it lies.
        flying.Object().SetParent(nullptr, true);
        const glm::vec3 from = flying.Position();
        const glm::vec3 to = Point(magDestroyPoint, "magDestroyPoint").Position();
        for (float t = 0;;) {
            t = std::min(1.f, t + 2.f * Time::DeltaTime());
            if (magazine) magazine->Transform().SetPosition(glm::mix(from, to, t));
            // Repeated each frame so that a switch-on from elsewhere does not last through the
            // flight.
            SetEnableInteraction(false);
            if (t >= 1) break;
            co_await NextFrame{};
        }
    }
    SetCurrentState(State::Leaved);
    Engine().Journal().Record("MagazineLeaved", &Object());
    MagazineLeaved.Raise();
}

Routine MagazineHolder::ReloadEnumerator() {
    if (_reloading) co_return;
    _reloading = true;
    // The cartridges are filled in first, but a magazine marked as leaving gives none until the
    // mark is cleared below.
    if (IBulletProvider* provider = BulletProvider()) provider->Reload(-1);

    platform::Ref<::Magazine> magazine = Magazine();
    if (magazine) {
        const glm::vec3 from = magazine->Transform().Position();
        for (float t = 0;;) {
            t = std::min(1.f, t + 2.f * Time::DeltaTime());
            // The start is fixed but the target is read each frame, so the approach, 0.5 s long,
            // follows a handle that moves with the gun.
            if (magazine) magazine->Transform().SetPosition(glm::mix(from, Handle().Position(), t));
            if (t >= 1) break;
            co_await NextFrame{};
        }
        if (magazine) magazine->Object().SetParent(&Handle().Object(), true);
    }

    // Set before the sound routine starts: the previous reload left a value of at most 0.001,
    // which would count as nearly seated and play the sound at once.
    _engageProgress = 1;
    glm::vec3 direction(0.f);
    StartRoutine(PlayInSoundWhenNearlySeated());
    while (_engageProgress > 0.001f) {
        platform::Transform& handle = Handle();
        // The first pass has a zero direction: it only finds the handle's place and the direction
        // there, and later passes step back against it. On a path 8 long with speed 4 and frames
        // of 0.02 s a pass covers 0.08, or 0.01 of the path, so about 100 passes lead home from
        // the far end.
        const SimpleTransformPath::Calculation place =
            _path.Calculate(handle.Position() - direction * Time::DeltaTime() * magHolderEngageSpeed);
        direction = place.direction;
        _engageProgress = place.normalized;
        handle.SetPosition(place.correctedPosition);
        handle.SetRotation(place.rotation);
        co_await NextFrame{};
    }

    Seat();
    // Hidden variants are cleared too, so whichever is shown next can feed. This waits for the
    // seat, as until then the bolt must find nothing to strip.
    for (const auto& variant : magazines)
        if (variant) variant->SetLeaving(false);
    SetCurrentState(State::None);
    _reloading = false;
    // Switched on whatever the setting was before, because DropMagazine had switched it off.
    SetEnableInteraction(true);
}

Routine MagazineHolder::PlayInSoundWhenNearlySeated() {
    co_await platform::Until{[this] { return _engageProgress < 0.3f; }};
    PlayClipIfCan(_magInSound.Get());
}

void MagazineHolder::Reload(std::function<void()> completed) {
    StartRoutine(ReloadThenComplete(std::move(completed)));
}

Routine MagazineHolder::ReloadThenComplete(std::function<void()> completed) {
    // When a reload runs through, completed is called with the magazine seated and interaction on.
    co_await ReloadEnumerator();
    if (completed) completed();
}

void MagazineHolder::PlayClipIfCan(platform::AudioSource* source) {
    if (!source) {
#ifndef NDEBUG
        platform::Log().Warning("Sound Clip Missing");
#endif
        return;
    }
    // The clip is played at the camera's position rather than at the gun; without a main camera
    // the origin serves.
    const platform::Camera* camera = _camera.Get();
    platform::AudioSource::PlayClipAtPoint(source->Clip(),
                                           camera ? camera->Transform().Position() : glm::vec3(0.f));
}

void MagazineHolder::WriteState(nlohmann::json& state) const {
    BulletProviderHolder::WriteState(state);
    // Written as the enumerator's number, so reordering State would change what a written value
    // means.
    state["CurrentState"] = static_cast<int>(_currentState);
    state["Reloading"] = _reloading;
}

void MagazineHolder::RequirePathTravel(platform::FieldReader& fields) {
    // The magazine is dragged along the way seat, leave point, far end, in the screen's plane: a stretch
    // without length there has no direction to drag along.
    auto apart = [](const platform::Ref<platform::SceneObject>& from,
                    const platform::Ref<platform::SceneObject>& to) {
        // Depth is left out, as in MoveDirectionProvider: points at (0, 0, 0) and (0, 0, 5) are at
        // a distance of 0 here.
        const glm::vec3 offset = to->Transform().Position() - from->Transform().Position();
        return glm::length(glm::vec2(offset.x, offset.y)) >= MinStretch;
    };
    fields.CheckWhenResolved("magHandleLeavePoint", [this, apart]() -> std::string {
        return apart(magHandleOriginalPoint, magHandleLeavePoint)
                   ? ""
                   : "lies on magHandleOriginalPoint: the magazine has no way out";
    });
    fields.CheckWhenResolved("magHandleMaximumPoint", [this, apart]() -> std::string {
        return apart(magHandleLeavePoint, magHandleMaximumPoint)
                   ? ""
                   : "lies on magHandleLeavePoint: the magazine has no way out";
    });
}

void MagazineHolder::Register(platform::ComponentRegistry& registry) {
    registry.Register<MagazineHolder>(
        "MagazineHolder", [](MagazineHolder& holder, platform::FieldReader& fields) {
            holder.LoadFields(fields);
            fields.Require("touchableGO", holder.touchableGO);
            fields.Require("magazineHandle", holder.magazineHandle);
            fields.Require("magHandleOriginalPoint", holder.magHandleOriginalPoint);
            fields.Require("magHandleLeavePoint", holder.magHandleLeavePoint);
            fields.Require("magHandleMaximumPoint", holder.magHandleMaximumPoint);
            fields.Require("magDestroyPoint", holder.magDestroyPoint);
            fields.Read("magazines", holder.magazines);
            // At 0 or below the magazine would never run out, nor be driven home.
            fields.Require("magHolderLeaveSpeed", holder.magHolderLeaveSpeed);
            // The negated form also refuses NaN.
            if (!(holder.magHolderLeaveSpeed > 0)) fields.Fail("magHolderLeaveSpeed", "must be above 0");
            fields.Read("magHolderEngageSpeed", holder.magHolderEngageSpeed);
            if (!(holder.magHolderEngageSpeed > 0)) fields.Fail("magHolderEngageSpeed", "must be above 0");
            holder.RequirePathTravel(fields);
            fields.Read("_magOutSound", holder._magOutSound);
            fields.Read("_magInSound", holder._magInSound);
        });
}
