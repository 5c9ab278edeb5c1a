#pragma once

#include "core/TransformDirection.h"
#include "gun/BulletProviderHolder.h"
#include "interaction/TransformDelta.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <functional>
#include <vector>

namespace platform {
class AudioSource;
class ComponentRegistry;
class FieldReader;
class SceneObject;
} // namespace platform

class LinearInteractionDetector;
class RevolverBarrel;
class TapInteractionDetector;

// The revolver's crane and its cylinder latch. A tap on the latch swings the cylinder out; while it is
// out the cylinder can be spun, emptied and reloaded, and the trigger and hammer are locked. Dragged back
// up and let go short of 0.6 of its swing, the crane closes, and the cylinder is locked in its frame.
class RevolverBulletProviderHolder : public BulletProviderHolder {
public:
    static constexpr float SwingSpeed = 5;    // normalized units per second
    static constexpr float CloseBelow = 0.6f; // a crane let go below this closes, else swings back out

    RevolverBulletProviderHolder();
    ~RevolverBulletProviderHolder() override;

    // The crane has just left closed / has just come to rest closed.
    platform::Event<> StartOpen;
    platform::Event<> StopClosed;

    ::RevolverBarrel* Barrel() const { return _barrel.Get(); }
    platform::SceneObject* Switch() const { return _switch.Get(); }
    bool IsOpen() const { return _isOpen; }
    float Normalized() const { return _normalized; }
    // Swings the crane, moves the latch with the first tenth of the swing, and raises StartOpen and
    // StopClosed at the closed end.
    void SetNormalized(float value);
    bool ReloadingBullets() const { return _reloadingBullets; }
    // Open far enough, a chamber to fill, and the cylinder not loading already.
    bool CanReload() const;
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }
    ::TapInteractionDetector* SwitchTapInteractionDetector() const { return _switchTapInteractionDetector; }

    // Fills the cylinder's empty chambers with the crane held still, then calls `completed`.
    void Reload(std::function<void()> completed);
    platform::Routine ReloadEnumerator(std::function<void()> completed);

    void UpdateBulletProvider() override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void OnInteractionProviderChanged(IInteractionProvider* provider) override;
    void OnEnableInteractionStateChanged(bool enable) override;
    void OnDetectorInteractionStart(InteractionDetector* detector) override;
    void OnDetectorInteractionEnd(InteractionDetector* detector) override;

private:
    void OnSwitchTapped();
    // Closed, or loading: the crane does not follow the finger.
    bool Busy() const;
    void SetIsOpen(bool open);
    void OnCraneMove(const glm::vec3& move);
    void SwingTo(float target);
    platform::Routine Swing(float target);
    void LoadFields(platform::FieldReader& fields);

    platform::Ref<::RevolverBarrel> _barrel;
    platform::Ref<platform::SceneObject> _barrelHolder;
    TransformDelta _barrelHolderDelta;
    platform::Ref<platform::SceneObject> _switch;
    platform::Ref<platform::SceneObject> _minSwitchPoint;
    platform::Ref<platform::SceneObject> _maxSwitchPoint;
    TransformDirection _direction = TransformDirection::Up;
    platform::Ref<platform::AudioSource> _barrelCloseSound;
    platform::Ref<platform::AudioSource> _barrelOpenSound;
    bool _isOpen = false;
    platform::RoutineHandle _barrelCoroutine;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    float _normalized = 0;
    ::TapInteractionDetector* _switchTapInteractionDetector = nullptr;
    bool _reloadingBullets = false;
    std::vector<platform::Subscription> _subscriptions;
};
