#pragma once

#include "gun/GunWithMagazine.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
class ComponentRegistry;
}

// A self-loading pistol with an external hammer. Racking the slide pushes the hammer back, which stays
// cocked while a round rides in; the hammer falls before each shot, and a pull with nothing in the
// chamber does nothing at all.
class Pistol : public GunWithMagazine {
public:
    struct HammerDetails {
        platform::Ref<platform::SceneObject> hammerTrans;
        platform::Ref<platform::SceneObject> minPoint; // fallen
        platform::Ref<platform::SceneObject> maxPoint; // fully cocked
        // x: slide position where the slide starts pushing the hammer back; y: where it is fully cocked.
        glm::vec2 startAndEndNormalizedOfBoltCarrier{0.f};
    };

    ::GunShootType gunShootType = ::GunShootType::Single;
    platform::Ref<::SafetySwitch> safetySwitch; // may be absent
    HammerDetails hammerDetails;

    ::GunShootType GunShootType() const override { return gunShootType; }
    ::SafetySwitch* SafetySwitch() const override;

    // With a round chambered the hammer falls first, then the shot goes off; without one the pull ends
    // at once, unreported.
    void ShootTheBullet(ShotFinished onFinished) override;

    // Degrees the hammer stands back from its fallen pose.
    float HammerAngle() const;
    bool HammerCocked() const { return _hammerCocked; }

    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    platform::Routine OnInitEnumerator() override;

private:
    void OnSlideMoved(float slide);
    void SetHammerRotation(const glm::quat& rotation);
    platform::Routine HammerFall(ShotFinished onFinished);
    void LoadHammerDetails(platform::FieldReader& fields);

    bool _hammerCocked = false;
    bool _hammerFalling = false;
};
