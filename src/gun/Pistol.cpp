/*
 * Moves a pistol's external hammer and makes each shot wait for its fall. Slide movement arrives
 * through the bolt carrier's HandleMoved event and is turned into a hammer pose between two marker
 * objects; a trigger pull with a loaded chamber runs a coroutine that swings the hammer down and
 * then hands the shot to GunWithMagazine. Both paths set the pose through SetHammerRotation, which
 * keeps the cocked flag in step with it. The loading code checks the slide window and the markers
 * that this arithmetic relies on.
 */
#include "gun/Pistol.h"

#include "gun/BoltCarrier.h"
#include "gun/SafetySwitch.h"
#include "interaction/SpatialMath.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// The hammer falls in 1 / (HammerFallSpeed x the gun's speed factor) seconds.
constexpr float HammerFallSpeed = 15.f;
// Within this many degrees of its full-cock pose the hammer counts as cocked.
constexpr float CockedWithin = 0.5f;

// A marker that is not set counts as the identity rotation, so the angle arithmetic needs no null
// checks of its own.
glm::quat RotationOf(const platform::Ref<platform::SceneObject>& marker) {
    return marker ? marker->Transform().Rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
}

} // namespace

::SafetySwitch* Pistol::SafetySwitch() const { return safetySwitch.Get(); }

float Pistol::HammerAngle() const {
    if (!hammerDetails.hammerTrans) return 0;
    return SpatialMath::Angle(RotationOf(hammerDetails.minPoint),
                              hammerDetails.hammerTrans->Transform().Rotation());
}

platform::Routine Pistol::OnInitEnumerator() {
    // Subscribes on the first initialisation only, since a second subscription would handle every
    // slide movement twice. It comes before the await, so slide movements during the base set-up
    // already reach the hammer.
    if (boltCarrier && !Initialized())
        _subscriptions.emplace_back(boltCarrier->HandleMoved, [this](float slide) { OnSlideMoved(slide); });
    co_await GunWithMagazine::OnInitEnumerator();
}

void Pistol::OnSlideMoved(float slide) {
    const HammerDetails& hammer = hammerDetails;
    if (!hammer.hammerTrans) return;
    const float start = hammer.startAndEndNormalizedOfBoltCarrier.x;
    const float end = hammer.startAndEndNormalizedOfBoltCarrier.y;
    // Short of the window the slide does not touch the hammer, which keeps whatever pose it has.
    if (slide < start) return;
    if (slide > end) {
        SetHammerRotation(RotationOf(hammer.maxPoint));
        return;
    }
    // The slide's place in the window becomes the blend factor: with a window of 0.2 to 0.7, a
    // slide at 0.45 gives 0.25 / 0.5 = 0.5, midway between the markers.
    const glm::quat target = SpatialMath::Nlerp(RotationOf(hammer.minPoint), RotationOf(hammer.maxPoint),
                                                (slide - start) / (end - start));
    // A round in the slide's way holds the hammer back: the slide going home never lowers it.
    const bool roundRidesIn = boltCarrier && boltCarrier->CurrentBullet();
    // With a round riding in, only a target further back than the present pose is applied: a
    // hammer at 40 degrees ignores a target of 25 but follows one of 50. With no round it follows
    // the slide both ways.
    if (roundRidesIn && SpatialMath::Angle(RotationOf(hammer.minPoint), target) <= HammerAngle()) return;
    SetHammerRotation(target);
}

// The caller must have checked that hammerTrans is set.
void Pistol::SetHammerRotation(const glm::quat& rotation) {
    hammerDetails.hammerTrans->Transform().SetRotation(rotation);
    const bool cocked = SpatialMath::Angle(rotation, RotationOf(hammerDetails.maxPoint)) < CockedWithin;
    // Only a change of the flag goes further, so a hammer held at full cock over many slide
    // movements is journalled once.
    if (cocked == _hammerCocked) return;
    _hammerCocked = cocked;
    if (cocked) Engine().Journal().Record("HammerCocked", &Object());
}

void Pistol::ShootTheBullet(ShotFinished onFinished) {
    // Nothing in the chamber, or the hammer already on its way down: the trigger just moves.
    if (!boltCarrier || !boltCarrier->Loaded() || _hammerFalling) {
        if (onFinished) onFinished(false);
        return;
    }
    StartRoutine(HammerFall(std::move(onFinished)));
}

platform::Routine Pistol::HammerFall(ShotFinished onFinished) {
    // Cleared however the fall ends, also when the gun is switched off halfway.
    struct Falling {
        bool& flag;
        ~Falling() { flag = false; }
    } falling{_hammerFalling};
    _hammerFalling = true;
    if (platform::SceneObject* hammer = hammerDetails.hammerTrans.Get()) {
        // The fall starts from the hammer's present pose, so a partly cocked hammer takes as long
        // as a fully cocked one. At a speed factor of 1 and 60 frames per second each frame adds
        // 15 / 60 = 0.25, about four frames in all.
        const glm::quat from = hammer->Transform().Rotation();
        const float speed = HammerFallSpeed * SpeedFactor();
        for (float fallen = 0; fallen < 1;) {
            co_await platform::NextFrame{};
            // The hammer object can disappear during the wait; the fall then ends early and the
            // shot still follows.
            if (!hammerDetails.hammerTrans) break;
            fallen = std::min(1.f, fallen + speed * platform::Time::DeltaTime());
            SetHammerRotation(SpatialMath::Nlerp(from, RotationOf(hammerDetails.minPoint), fallen));
        }
        Engine().Journal().Record("HammerFell", &Object());
    }
    // Cleared before the shot, so the base class's firing code already runs with the hammer down;
    // the guard above covers a coroutine that is destroyed before it gets here.
    _hammerFalling = false;
    GunWithMagazine::ShootTheBullet(std::move(onFinished));
}

void Pistol::LoadHammerDetails(platform::FieldReader& fields) {
    fields.RequireRecord("hammerDetails", [this](platform::FieldReader& hammer) {
        HammerDetails& details = hammerDetails;
        hammer.Require("hammerTrans", details.hammerTrans);
        hammer.Require("minPoint", details.minPoint);
        hammer.Require("maxPoint", details.maxPoint);
        hammer.Require("startAndEndNormalizedOfBoltCarrier", details.startAndEndNormalizedOfBoltCarrier);
        // The hammer's pose is found by dividing by the window's width.
        const glm::vec2 window = details.startAndEndNormalizedOfBoltCarrier;
        // Written as a negated condition so that a NaN bound, which fails every comparison, is
        // rejected too.
        if (!(window.x >= 0 && window.y > window.x && window.y <= 1))
            hammer.Fail("startAndEndNormalizedOfBoltCarrier", "needs 0 <= x < y <= 1");
        hammer.CheckWhenResolved("maxPoint", [this]() -> std::string {
            return SpatialMath::Angle(RotationOf(hammerDetails.minPoint),
                                      RotationOf(hammerDetails.maxPoint)) > 1.f
                       ? ""
                       : "turns the same way as minPoint: the hammer would have no travel";
        });
    });
}

void Pistol::Register(platform::ComponentRegistry& registry) {
    registry.Register<Pistol>("Pistol", [](Pistol& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        fields.ReadEnum("gunShootType", gun.gunShootType,
                        {{"None", ::GunShootType::None},
                         {"Single", ::GunShootType::Single},
                         {"Continues", ::GunShootType::Continues}});
        fields.Read("safetySwitch", gun.safetySwitch);
        // Without a slide nothing ever comes into the chamber: every pull would do nothing.
        fields.CheckWhenResolved("boltCarrier", [&gun]() -> std::string {
            return gun.boltCarrier ? "" : "missing required field: the pistol's slide";
        });
        gun.LoadHammerDetails(fields);
    });
}

void Pistol::WriteState(nlohmann::json& state) const {
    GunWithMagazine::WriteState(state);
    // The angle is measured from the scene at this moment, while the cocked flag is as the last
    // SetHammerRotation left it.
    state["HammerAngle"] = HammerAngle();
    state["HammerCocked"] = _hammerCocked;
}
