/*
 * Turns the position of a gun's bolt into loading, chambering and ejecting rounds. Each frame
 * Update lets the variant move the bolt through SetNormalized, which places the current round,
 * loads or ejects once the bolt is far enough back, and then tells the HandleMoved listeners.
 * _currentBullet and _lockedBullet carry the state between these steps: a round is first current,
 * then locked, and ejection clears both. A shot takes the chambered round and, on self-loading
 * variants, starts a motion that sends the bolt back through the same path.
 */
#include "gun/BoltCarrier.h"

#include "core/CommonExtension.h"
#include "core/SimpleCoroutine.h"
#include "gun/Bullet.h"
#include "gun/Gun.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/SpatialMath.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

using platform::Routine;
using platform::Time;

namespace {

// A thrown-out case lives this long.
constexpr float CaseLifetime = 2.f;

Routine DestroyLater(platform::Ref<platform::SceneObject> object, float seconds) {
    co_await platform::Seconds{seconds};
    // The round may have been destroyed during the wait, so the reference is tested only now.
    if (object) object->Engine().Destroy(*object);
}

platform::Transform& Marker(const platform::Ref<platform::SceneObject>& marker, const char* name) {
    if (!marker) throw platform::Error(std::string("The bolt carrier has no ") + name);
    return marker->Transform();
}

platform::Transform& Marker(platform::Transform* marker, const char* name) {
    if (!marker) throw platform::Error(std::string("The bolt carrier's feed path has no ") + name);
    return *marker;
}

} // namespace

BoltCarrier::BoltCarrier() = default;
BoltCarrier::~BoltCarrier() = default;

// The small tolerance accepts a bolt that is closed but not exactly at 0. A spent case still in
// the chamber counts as loaded too, which is why TakeBulletToShoot also asks whether the round was
// fired.
bool BoltCarrier::Loaded() const { return _lockedBullet && Normalized() <= 0.001f; }

void BoltCarrier::SetMaxNormalized(float value) {
    maxNormalized = value;
    // Lowering the limit moves a bolt that is beyond it, with all the effects of a normal move;
    // raising the limit moves nothing.
    if (Normalized() > value) SetNormalized(value);
}

void BoltCarrier::SetNormalized(float value) {
    const float previous = normalized;
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed.
    normalized = std::clamp(value, 0.f, std::max(MaxNormalized(), 0.f));
    if (!IsHandleSplited()) SetHandleNormalized(normalized);
    // Rounds are handled before the event is raised, so listeners find the loading state already
    // matching the new position. Both steps run even when the position did not change.
    OnNormalizeChanged(previous, normalized);
    HandleMoved.Raise(normalized);
}

void BoltCarrier::SetHandleNormalized(float value) {
    value = std::clamp(value, 0.f, 1.f);
    // Unlike SetNormalized, an equal value stops here, so sounds and the variant's hook react to
    // real movement only.
    if (value == handleNormalized) return;
    const float previous = handleNormalized;
    handleNormalized = value;
    if (platform::Transform* moved = HandleTransform())
        moved->SetLocalPosition(handleMoveDelta.GetLocalPosition(value));
    UpdateSoundsOnHandleMove(previous, value);
    OnHandleNormalizedChanged(previous, value);
}

void BoltCarrier::SetLockTransition(bool locked) {
    if (locked == _lockHandleTransition) return;
    _lockHandleTransition = locked;
    // Letting go does not end the transition: the handle motion does, once the bolt is at rest.
    if (locked) SetIsInTransition(true);
}

platform::Transform* BoltCarrier::HandleTransform() const { return handle ? &handle->Transform() : nullptr; }

float BoltCarrier::PushStartNormalize() const {
    const glm::vec3 inner = Marker(loadBulletDetails.innerBulletPoint, "innerBulletPoint").Position();
    const glm::vec3 enter = Marker(loadBulletDetails.wayPath.EndPoint(), "EnterPoint").Position();
    const float travel = glm::length(handleMoveDelta.EndPosition() - handleMoveDelta.StartPosition());
    // Turns a distance into a share of the bolt's travel: a gap of 0.5 over a travel of 2 gives
    // 0.25. Without travel the result is 0 instead of a division by zero.
    return travel > 0 ? glm::distance(inner, enter) / travel : 0.f;
}

float BoltCarrier::RestNormalized() const { return _returnHandleLocked ? LockedNormalizedOfHandle() : 0.f; }

float BoltCarrier::MoveTowards(float current, float target, float step) {
    // Landing on the target avoids swinging around it: with a step of 0.3, a move from 0.9 to 0
    // goes to 0.6, while one from 0.2 ends at 0.
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

void BoltCarrier::Start() { Init(); }

void BoltCarrier::Init() {
    if (platform::Transform* moved = HandleTransform()) handleMoveDelta.SetTransform(moved);
}

void BoltCarrier::Update() {
    // The handle moves first because the gun's tilt is worked out from the handle's position.
    UpdateHandleMovement();
    UpdateGunRotation();
}

::Bullet* BoltCarrier::TakeBulletToShoot() {
    ::Bullet* bullet = _currentBullet.Get();
    if (!Loaded() || !bullet || bullet->Shooted()) return nullptr;
    // Marked before the cycle starts: the bolt's run back then finds a spent case and throws it at
    // full speed, and a second call cannot fire the same round again.
    bullet->SetShooted(true);
    OnTakeBullet(bullet);
    if (AutoLoadBullet()) AutoLoad();
    return bullet;
}

void BoltCarrier::AutoLoad() {
    // Set directly as well, because SetLockTransition returns early when the lock is already held.
    SetIsInTransition(true);
    SetLockTransition(true);
    SimpleCoroutine& motion = SimpleCoroutine::Create(&Object(), true);
    // Kept so that AutoLoading can tell a motion that was stopped early from one still running.
    handleCoroutine = &motion;
    _autoLoading = true;
    // The motion aims at 1, but SetNormalized limits it to MaxNormalized. Passing
    // bulletExitNormalized on the way ejects the case and feeds the next round, just as a pull by
    // hand does.
    motion.MoveTowards(
        0.f, 1.f, [this](float value) { SetNormalized(value); },
        [this] {
            _autoLoading = false;
            OnAutoLoadEnd();
        },
        ReturnHandleSpeed());
}

bool BoltCarrier::AutoLoading() const {
    // A cycle whose motion was stopped before it arrived is over too.
    return _autoLoading && handleCoroutine && !handleCoroutine->IsDestroyed();
}

void BoltCarrier::OnNormalizeChanged(float previous, float current) {
    (void)previous;
    if (::Bullet* bullet = _currentBullet.Get()) PlaceBullet(*bullet, current);
    // Further forward than the exit position the round is only placed; nothing is loaded or thrown
    // out.
    if (current < bulletExitNormalized) return;
    ::Bullet* bullet = _currentBullet.Get();
    // With the exit at 0.8 and a live round locked, a racking variant swaps it for the next one at
    // 0.85. At 0.9 the new round is current but not locked, so neither branch runs. A variant that
    // keeps live rounds throws out only a spent case, and the next write this far back finds the
    // bolt empty and loads. On an empty store, each such write asks the store again.
    if ((_lockedBullet && EjectBulletOnLoadIfLoaded()) || (!bullet && !_lockedBullet))
        LoadAndEject();
    else if (bullet && bullet->Shooted())
        EjectBullet(*bullet);
    // A round still being fed is left alone: holding the bolt back loads only once per pull.
}

void BoltCarrier::LoadAndEject() {
    // The old round goes first: EjectBullet clears the current round before it returns, which
    // leaves the place free for the one created below.
    if (_lockedBullet)
        if (::Bullet* bullet = _currentBullet.Get()) EjectBullet(*bullet);
    // Cleared for every attempt, so a bolt held open goes home again as soon as the store gives a
    // round.
    _returnHandleLocked = false;
    IBulletProvider* provider = BulletProvider();
    // Having no provider counts as an empty store.
    if (provider && provider->TakeBullet()) {
        if (!bulletPrefab) throw platform::Error("The bolt carrier has no bulletPrefab");
        platform::SceneObject& created = Engine().Instantiate(bulletPrefab, &Object());
        ::Bullet* bullet = created.GetComponent<::Bullet>();
        // The instance is already in the scene at this point, so it is destroyed before the error
        // leaves the method.
        if (!bullet) {
            Engine().Destroy(created);
            throw platform::Error("The bolt carrier's bulletPrefab has no Bullet");
        }
        const platform::Transform& bottom = Marker(loadBulletDetails.wayPath.StartPoint(), "BottomPoint");
        created.Transform().SetPosition(bottom.Position());
        created.Transform().SetRotation(bottom.Rotation());
        // Current but not yet locked: PlaceBullet locks it once the bolt has come far enough
        // forward.
        _currentBullet = bullet;
    } else {
        _returnHandleLocked = LockHandleIfNoBullet();
    }
}

void BoltCarrier::PlaceBullet(::Bullet& bullet, float current) {
    platform::Transform& moved = bullet.Transform();
    const platform::Transform& inner = Marker(loadBulletDetails.innerBulletPoint, "innerBulletPoint");
    if (_lockedBullet) {
        // The bolt has the round: it rides back with the bolt from the chamber, as far as the outer point.
        const platform::Transform& outer = Marker(loadBulletDetails.outerBulletPoint, "outerBulletPoint");
        const glm::vec3 travel = handleMoveDelta.GetLocalPosition(current) - handleMoveDelta.StartPosition();
        // With the outer point 0.3 from the inner one, a bolt travel of 0.2 carries the round 0.2
        // back; at 0.4 the round stays at the outer point.
        if (glm::length(travel) <= glm::length(outer.LocalPosition() - inner.LocalPosition())) {
            // Local to the markers' parent, as the bolt's travel is.
            const glm::vec3 local = inner.LocalPosition() + travel;
            const platform::Transform* frame = inner.Parent();
            moved.SetPosition(frame ? frame->TransformPoint(local) : local);
        } else {
            moved.SetPosition(outer.Position());
        }
        return;
    }

    const WayPath& feed = loadBulletDetails.wayPath;
    // Feeding runs backwards in bolt position, from the larger start to the smaller end. With 0.7
    // and 0.3, a bolt at 0.5 puts the round at 1 - 0.2 / 0.4 = 0.5, halfway along the path.
    // LoadFields demands a difference of at least 0.2, so the division has a proper divisor.
    const float start = loadBulletDetails.loadStartAndEndNormalizedOfHandle.x;
    const float end = loadBulletDetails.loadStartAndEndNormalizedOfHandle.y;
    const float pushStart = PushStartNormalize();
    const platform::Transform& enter = Marker(feed.EndPoint(), "EnterPoint");
    if (current > start) {
        // Waiting on top of the store.
        const platform::Transform& bottom = Marker(feed.StartPoint(), "BottomPoint");
        moved.SetPosition(bottom.Position());
        moved.SetRotation(bottom.Rotation());
    } else if (current >= end && current >= pushStart) {
        // As the bolt closes from start to end, the round runs the whole feed path.
        const WayPath::Pose pose = feed.CalculateValues(1 - (current - end) / (start - end));
        moved.SetPosition(pose.position);
        moved.SetRotation(pose.rotation);
    } else if (current >= pushStart) {
        // The path is finished but the bolt face has not arrived, so the round waits at the
        // entrance.
        moved.SetPosition(enter.Position());
        moved.SetRotation(enter.Rotation());
    } else {
        // The bolt face pushes the round from the entrance into the chamber.
        const float travel = glm::length(handleMoveDelta.EndPosition() - handleMoveDelta.StartPosition());
        // With a push start of 0.25 and a travel of 2, a bolt at 0.1 has pushed the round 0.3 of
        // the 0.5 to the chamber. At 0 the distance equals the whole gap.
        const float distance = (pushStart - current) * travel;
        const glm::vec3 from = enter.Position();
        const glm::vec3 to = inner.Position();
        const float gap = glm::distance(from, to);
        // Stops the round at the chamber when rounding would carry it past, and avoids dividing by
        // a gap of zero.
        moved.SetPosition(gap <= distance || gap == 0 ? to : from + (to - from) / gap * distance);
        moved.SetRotation(enter.Rotation());
    }
    // A one-way latch: pulling the bolt back afterwards extracts the round instead of running it
    // back along the feed path. Only Ejection releases it.
    if (current < loadBulletDetails.maxLockNormalized) _lockedBullet = true;
}

void BoltCarrier::EjectBullet(::Bullet& bullet, std::function<void()> onFinished) {
    StartRoutine(Ejection(platform::Ref<::Bullet>(bullet), std::move(onFinished)));
}

float BoltCarrier::RandomIn(glm::vec2 range) {
    const float low = std::min(range.x, range.y);
    // The ends may come in either order; equal ends give that value without drawing a random
    // number.
    const float high = std::max(range.x, range.y);
    if (!(high > low)) return low;
    return std::uniform_real_distribution<float>(low, high)(CommonExtension::Generator());
}

Routine BoltCarrier::Ejection(platform::Ref<::Bullet> bullet, std::function<void()> onFinished) {
    if (bullet) {
        platform::SceneObject& thrown = bullet->Object();
        // Stays zero when there are no throw points or the chosen one is missing, and the round
        // then gets no starting velocity.
        glm::vec3 direction(0.f);
        if (!throwToPoints.empty()) {
            const platform::Ref<platform::SceneObject>& target = CommonExtension::GetRandom(throwToPoints);
            if (target)
                direction = SpatialMath::NormalizedOrZero(target->Transform().Position() -
                                                          thrown.Transform().Position());
        }
        // An unfired round comes out at a third of a case's speed.
        const float slowing = bullet->Shooted() ? 1.f : 3.f;
        // A range of 3 to 6 becomes 1 to 2 for an unfired round.
        const float speed = RandomIn(throwMinAndMaxSpeed / slowing);

        // Detached from the carrier, so that further bolt and gun movement no longer drags the
        // round along.
        thrown.SetParent(nullptr, true);
        IRigid2D* rigid = bullet->Rigid();
        // Physics has to take over the body before the velocities below can carry it.
        if (rigid) rigid->SetIsKinematic(false);
        bullet->SetFront(true);
        if (rigid) {
            rigid->SetVelocity(glm::vec2(direction.x, direction.y) * speed);
            rigid->SetAngularVelocity(RandomIn(bulletAngSpeedRange));
        }
        bullet->StartRoutine(DestroyLater(platform::Ref<platform::SceneObject>(thrown), CaseLifetime));
    }
    // Both are cleared before the first wait, hence before EjectBullet returns; LoadAndEject
    // relies on this. The comparison leaves a different current round in place.
    if (_currentBullet == bullet.Get()) _currentBullet.Reset();
    _lockedBullet = false;
    // Delays only the callback; the bolt can already take another round during this time.
    co_await platform::Seconds{0.1f};
    if (onFinished) onFinished();
}

::LinearInteractionDetector&
BoltCarrier::AddHandleDetector(std::function<void(glm::vec3)> onMove,
                               std::vector<platform::Subscription>& subscriptions) {
    if (!handle) throw platform::Error("The bolt carrier has no handle");
    auto& detector = MakeDetector<::LinearInteractionDetector>(handleMoveDelta.MoveDirection(), handle.Get(),
                                                               &handle->Transform(), InteractionProvider());
    subscriptions.emplace_back(detector.DetectLinearMove, std::move(onMove));
    AddInteractionDetector(&detector);
    return detector;
}

void BoltCarrier::PlaySound(platform::AudioSource* source, bool restart) {
    if (!source) return;
    if (restart) source->Stop();
    source->Play();
}

void BoltCarrier::UpdateSoundsOnHandleMove(float previous, float current) {
    // Plays on the crossing only: 0.93 to 0.96 sounds, 0.96 to 0.97 does not. It also needs the
    // player's touch, so an automatic cycle does not trigger it.
    if (previous < 0.95f && previous < current && current >= 0.95f && IsInInteraction())
        PlaySound(boltForwardAudio.Get(), true);
    if (previous > 0.05f && previous > current && current <= 0.05f && _haveToPlayReleaseSound) {
        PlaySound(boltBackwardAudio.Get(), false);
        // While the player still holds the part the sound stays armed for the next closing;
        // otherwise it has played its one time.
        _haveToPlayReleaseSound = IsInInteraction();
    }
}

void BoltCarrier::OnInteractionStateChanged(bool inInteraction) {
    SimpleIntractableGunPart::OnInteractionStateChanged(inInteraction);
    if (inInteraction) {
        _haveToPlayReleaseSound = true;
        intractionStartNormalized = HandleNormalized();
    } else {
        // A handle let go beyond 0.05 still has to cross that mark on its way home, so the sound
        // stays armed for it. One already home has nothing left to announce.
        _haveToPlayReleaseSound = HandleNormalized() > 0.05f;
        _returningGunRotationFirstTime = true;
    }
}

void BoltCarrier::UpdateGunRotation() {
    ::Gun* gun = Gun();
    if (!gun || !gun->Pivot()) return;
    const float least = gunMinMaxRotationWhenDrag.x;
    if (IsInInteraction()) {
        // Tilt grows with the pull since the touch began: grabbed at 0.2 and now at 0.6 with a
        // maximum of 10, it is 0.4 * 10 / 0.8 = 5. The floor of 0.3 keeps a handle grabbed near
        // its end, say at 0.9, from tilting the gun sharply over a tiny move.
        const float pulled = (HandleNormalized() - intractionStartNormalized) * gunMinMaxRotationWhenDrag.y /
                             std::max(1 - intractionStartNormalized, 0.3f);
        gun->SetGunRoatation(std::max(least, pulled));
        return;
    }
    const float tilt = gun->GunRoatation();
    // After release the tilt returns in two stages, first to the lower limit and then to 0. With a
    // limit of -2, a gun at 5 swings past level to -2 before it settles.
    if (_returningGunRotationFirstTime && tilt - least < 0.01f) _returningGunRotationFirstTime = false;
    const float target = _returningGunRotationFirstTime ? least : 0.f;
    if (tilt != target)
        gun->SetGunRoatation(MoveTowards(tilt, target, ReturnHandleSpeed() * Time::DeltaTime()));
}

void BoltCarrier::LoadFields(platform::FieldReader& fields) {
    SimpleIntractableGunPart::LoadFields(fields);
    fields.Require("handle", handle);
    fields.RequireRecord("handleMoveDelta", [this](platform::FieldReader& delta) {
        handleMoveDelta.ReadFields(delta);
        handleMoveDelta.RequireTravel(delta);
    });
    // At 0 a bolt at rest would throw out the round it has just chambered.
    fields.Require("bulletExitNormalized", bulletExitNormalized);
    // Written as a negated range so that a NaN is rejected too. This value is read before
    // maxNormalized, whose check depends on it.
    if (!(bulletExitNormalized > 0 && bulletExitNormalized <= 1))
        fields.Fail("bulletExitNormalized", "must lie above 0 and at most 1");
    const bool hasDetails = fields.ReadRecord("loadBulletDetails", [this](platform::FieldReader& details) {
        LoadBulletDetails& load = loadBulletDetails;
        details.Require("innerBulletPoint", load.innerBulletPoint);
        details.Require("outerBulletPoint", load.outerBulletPoint);
        details.RequireRecord("wayPath",
                              [&load](platform::FieldReader& path) { load.wayPath.ReadFields(path); });
        details.Require("loadStartAndEndNormalizedOfHandle", load.loadStartAndEndNormalizedOfHandle);
        if (!(load.loadStartAndEndNormalizedOfHandle.x - load.loadStartAndEndNormalizedOfHandle.y >= 0.2f))
            details.Fail("loadStartAndEndNormalizedOfHandle", "x must exceed y by at least 0.2");
        // The bolt comes home to 0: a lock point at 0 or below would never engage the round.
        details.Require("maxLockNormalized", load.maxLockNormalized);
        if (!(load.maxLockNormalized > 0)) details.Fail("maxLockNormalized", "must be above 0");
    });
    if (!hasDetails) fields.Fail("loadBulletDetails", "missing required field");
    fields.Require("bulletPrefab", bulletPrefab);
    // Checked while content loads, so a template without a Bullet is reported then and not at the
    // first pull of the bolt.
    fields.CheckTemplateBuilds("bulletPrefab", bulletPrefab, [](platform::SceneObject& round) {
        return round.GetComponent<::Bullet>() ? "" : "the cartridge has no Bullet component";
    });
    // At 0 or below the bolt would never come home (nor cycle).
    fields.Read("handleReturnSpeed", handleReturnSpeed);
    if (!(handleReturnSpeed > 0)) fields.Fail("handleReturnSpeed", "must be above 0");
    // A bolt that cannot reach bulletExitNormalized can never load.
    fields.Read("maxNormalized", maxNormalized);
    if (!(maxNormalized >= bulletExitNormalized && maxNormalized <= 1))
        fields.Fail("maxNormalized", "must lie between bulletExitNormalized and 1");
    fields.Read("boltForwardAudio", boltForwardAudio);
    fields.Read("boltBackwardAudio", boltBackwardAudio);
    fields.Read("gunMinMaxRotationWhenDrag", gunMinMaxRotationWhenDrag);
    fields.Read("throwToPoints", throwToPoints);
    fields.Read("throwMinAndMaxSpeed", throwMinAndMaxSpeed);
    fields.Read("bulletAngSpeedRange", bulletAngSpeedRange);
}

void BoltCarrier::RequireHeldOpenPosition(platform::FieldReader& fields, std::string_view key,
                                          float position) {
    // Below 0 the bolt could never reach its rest and would stay in transition for good.
    if (!(position >= 0 && position <= 1)) fields.Fail(key, "must lie in [0, 1]");
}

void BoltCarrier::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["Normalized"] = Normalized();
    state["HandleNormalized"] = handleNormalized;
    // Together with HasCurrentBullet this shows the stage of a round: current but not locked means
    // it is still being fed, and both set means the bolt has it.
    state["LockedBullet"] = _lockedBullet;
    state["Loaded"] = Loaded();
    state["ReturnHandleLocked"] = _returnHandleLocked;
    state["LockTransition"] = _lockHandleTransition;
    state["HasCurrentBullet"] = static_cast<bool>(_currentBullet);
}
