#pragma once

#include "gun/BulletProviderHolder.h"
#include "interaction/SimpleTransformPath.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform {
class AudioSource;
class Camera;
class ComponentRegistry;
class SceneObject;
class Transform;
} // namespace platform

class LinearInteractionDetector;
class Magazine;

// The magazine well. The finger drags the magazine out along a three-point track (seated, leave point,
// fully out); let go before the leave point it slides back in, beyond it the magazine runs out, drops away
// and a full one is brought and driven home by the reload. The holder is in transition whenever its state
// is not None.
class MagazineHolder : public BulletProviderHolder {
public:
    enum class State { None = 0, Interaction = 1, Leaved = 2, AutoMoving = 3 };

    MagazineHolder();
    ~MagazineHolder() override;

    // The magazine has been pulled out and has flown away.
    platform::Event<> MagazineLeaved;
    // A partly pulled magazine slid back in.
    platform::Event<> MagazineReturned;

    // Scene-configured.
    platform::Ref<platform::SceneObject> touchableGO;
    platform::Ref<platform::SceneObject> magazineHandle;
    platform::Ref<platform::SceneObject> magHandleOriginalPoint;
    platform::Ref<platform::SceneObject> magHandleLeavePoint;
    platform::Ref<platform::SceneObject> magHandleMaximumPoint;
    platform::Ref<platform::SceneObject> magDestroyPoint;
    std::vector<platform::Ref<::Magazine>> magazines;
    float magHolderLeaveSpeed = 0; // world units per second when the magazine runs out by itself
    float magHolderEngageSpeed = 5;

    platform::SceneObject* TouchableGO() const { return touchableGO.Get(); }
    // The first magazine variant that is shown, or null.
    ::Magazine* Magazine() const;
    State CurrentState() const { return _currentState; }
    // A return or reload motion is running.
    bool Reloading() const { return _reloading; }
    platform::Camera* Camera() const { return _camera.Get(); }
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }
    const SimpleTransformPath& Path() const { return _path; }

    // The track's direction at the handle, flattened onto the screen's plane and normalised (zero when
    // that leaves next to nothing).
    glm::vec3 MoveDirectionProvider() const;
    // How far along the track the leave point lies.
    float LeavePointNormalized() const;
    // The handle is strictly beyond the leave point: letting go drops the magazine.
    bool AbleToDropMagazine() const;
    glm::quat GetMagHandleRotationForProgressPosition(const glm::vec3& position) const;

    // Attaches the shown magazine; runs every frame, so switching variants re-attaches at once.
    void UpdateBulletProvider() override;
    virtual void Init();
    // The magazine runs out to the far end and flies to the destroy point.
    virtual void DropMagazine();
    // A refilled magazine flies back and is driven home.
    virtual platform::Routine ReloadEnumerator();
    // The magazine slides back into the well.
    void ReturnTheMagazine();
    // Runs the reload and then calls `completed` (also when the reload ended at once).
    void Reload(std::function<void()> completed);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // The shortest stretch of the magazine's way, in world units across the screen.
    static constexpr float MinStretch = 1e-3f;
    void RequirePathTravel(platform::FieldReader& fields);

    void Start() override;
    void Update() override;

    void SetCurrentState(State state);
    // Plays the source's clip once at the camera.
    void PlayClipIfCan(platform::AudioSource* source);

private:
    platform::Transform& Handle() const;
    static platform::Transform& Point(const platform::Ref<platform::SceneObject>& point, const char* name);
    void OnDetectorStarted();
    void OnDetectorEnded();
    void OnLinearMove(const glm::vec3& move);
    // One step of a handle running along the track by itself: towards `target` when `outwards`, else back
    // to the seat.
    void StepHandle(float speed, bool outwards);
    // Puts the handle exactly on its seat.
    void Seat();
    platform::Routine FlyAway(platform::Ref<::Magazine> magazine);
    platform::Routine PlayInSoundWhenNearlySeated();
    platform::Routine ReloadThenComplete(std::function<void()> completed);

    platform::Ref<platform::Camera> _camera;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    SimpleTransformPath _path;
    State _currentState = State::None;
    bool _reloading = false;
    float _engageProgress = 1;
    platform::Ref<platform::AudioSource> _magOutSound;
    platform::Ref<platform::AudioSource> _magInSound;
    std::vector<platform::Subscription> _subscriptions;
};
