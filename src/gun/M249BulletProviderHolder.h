#pragma once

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
class SceneObject;
} // namespace platform

class AngularInteractionDetector;
class BulletBelt;
class SimpleCoroutine;
class TapInteractionDetector;

// The feed of a belt-fed gun: a feed cover hinged at the rear that the finger swings open and shut, and
// the belt under it, which a tap changes while the cover stands open. Let go, the cover completes its
// swing once it has gone more than _activateNormalized of the way, else it falls back. While the cover
// rests open the bolt and the trigger do not answer. A belt change drops the old belt (and whatever spent
// links still hang), builds a full one and brings it up, with the holder's touches off meanwhile.
class M249BulletProviderHolder : public BulletProviderHolder {
public:
    M249BulletProviderHolder();
    ~M249BulletProviderHolder() override;

    // The cover has just begun to open.
    platform::Event<> StartOpen;
    // The cover has just come to rest closed.
    platform::Event<> StopClosed;

    void UpdateBulletProvider() override;

    // Opening of the cover: 0 closed, 1 fully open. Writing it turns the cover; only while in transition.
    virtual float HandleNormalized() const { return _handleNormalized; }
    virtual void SetHandleNormalized(float value);

    // A finger is on the cover or the belt.
    bool LockTransition() const { return _lockTransition; }
    // The last settled state of the cover (true: open), and the one a running settle is heading for.
    bool LastOrCurrentOpen() const { return _lastOrCurrentOpen; }
    bool CurrentTargetOpen() const { return _currentTargetOpen; }
    // A belt change is running.
    bool ChangingBullet() const { return _changingBullet; }
    bool IsCoverOpen() const { return _handleNormalized >= 1; }
    bool CanReload() const { return _handleNormalized > 0.99f && !_changingBullet; }

    ::BulletBelt* Belt() const { return _belt.Get(); }
    ::AngularInteractionDetector* AngularInteractionDetector() const { return _angularInteractionDetector; }
    ::TapInteractionDetector* BeltTapInteractionDetector() const { return _beltTapInteractionDetector; }

    // Changes the belt, when the cover stands open and no change is running; `onComplete` hears the end.
    void Reload(std::function<void()> onComplete = {});

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    void OnTouchStart();
    void OnTouchEnd();
    void OnBeltTap();
    // Lets the cover settle after the finger left: the swing completes or the cover falls back.
    void Settle();
    void OnSettled(bool completedSwing);
    platform::Routine DropLinks();
    platform::Routine SwapBelt(std::function<void()> onComplete);
    platform::Routine MoveBelt(glm::vec3 from, glm::vec3 to, float seconds);
    void Play(platform::AudioSource* source);
    // The bolt carrier and the trigger, which the open cover blocks.
    std::vector<IIntractableGunPart*> BlockedParts() const;

    platform::Ref<::BulletBelt> _belt;
    platform::Ref<platform::SceneObject> _LinkHolder;
    platform::Ref<platform::SceneObject> _handle;
    TransformDelta _handleTransformDelta;
    float _activateNormalized = 0;
    float _dropDistance = 0;
    platform::Ref<platform::AudioSource> _CoverOpenAudio;
    platform::Ref<platform::AudioSource> _CoverCloseAudio;
    platform::Ref<platform::AudioSource> _BeltChangeAudio;
    platform::Ref<platform::AudioSource> _BeltChangeFinishAudio;
    platform::Ref<platform::AudioSource> _OnCoverTouchAudio;

    float _handleNormalized = 0;
    bool _lockTransition = false;
    platform::Ref<SimpleCoroutine> _handleCoroutine;
    ::AngularInteractionDetector* _angularInteractionDetector = nullptr;
    ::TapInteractionDetector* _beltTapInteractionDetector = nullptr;
    bool _lastOrCurrentOpen = false;
    bool _currentTargetOpen = false;
    bool _changingBullet = false;
    std::vector<platform::Subscription> _subscriptions;
};
