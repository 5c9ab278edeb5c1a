#pragma once

#include "gun/IntractableGunPart.h"
#include "interaction/InteractionProviderRef.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class Collider2D;
class FieldReader;
} // namespace platform

class InteractionDetector;
class AngularInteractionDetector;
class LinearInteractionDetector;
class TransformDelta;

// The base of every concrete gun part. It is in interaction while at least one of its detectors is, hands
// its provider and its enable flag to all of them, and switches its touch colliders with the enable flag.
// Its own motion (IsInTransition) is set by the concrete part.
class SimpleIntractableGunPart : public IntractableGunPart {
public:
    SimpleIntractableGunPart();
    ~SimpleIntractableGunPart() override;

    platform::Event<IIntractable*>& InteractionStart() override { return _interactionStart; }
    platform::Event<IIntractable*>& InteractionEnd() override { return _interactionEnd; }

    // Null once the provider is gone.
    IInteractionProvider* InteractionProvider() const override { return _interactionProvider.Get(); }
    // Stores it, hands it to each detector, then OnInteractionProviderChanged.
    void SetInteractionProvider(IInteractionProvider* provider) override;

    bool IsInInteraction() const override { return _isInInteraction; }
    // On a change: stores it, OnInteractionStateChanged, then InteractionStart or InteractionEnd.
    void SetIsInInteraction(bool inInteraction) override;

    bool EnableInteraction() const override { return _enableInteraction; }
    // Stores it (also when unchanged), sets it on each detector, then OnEnableInteractionStateChanged.
    void SetEnableInteraction(bool enable) override;

    platform::Event<IIntractableGunPart*, bool>& TransitionStateChanged() override {
        return _transitionStateChanged;
    }
    bool IsInTransition() const override { return _isInTransition; }
    // On a change: stores it, OnTransitionStateChanged, then TransitionStateChanged.
    void SetIsInTransition(bool inTransition) override;

    // The same detector twice is an error ("Already Added!"). A detector that is destroyed while added
    // drops out of the part by itself.
    void AddInteractionDetector(InteractionDetector* detector);
    void RemoveInteractionDetector(InteractionDetector* detector);
    std::vector<InteractionDetector*> InteractionDetectors() const;

    const std::vector<platform::Ref<platform::Collider2D>>& InteractableColliders() const {
        return _interactableCollders;
    }
    void SetInteractableColliders(std::vector<platform::Ref<platform::Collider2D>> colliders) {
        _interactableCollders = std::move(colliders);
    }

    // Reads "_interactableCollders"; every subclass's content loader calls it.
    void LoadFields(platform::FieldReader& fields);

    void WriteState(nlohmann::json& state) const override;

protected:
    virtual void OnInteractionProviderChanged(IInteractionProvider* provider) { (void)provider; }
    // Switches the touch colliders on or off.
    virtual void OnEnableInteractionStateChanged(bool enable);
    virtual void OnTransitionStateChanged(bool inTransition) { (void)inTransition; }
    virtual void OnInteractionStateChanged(bool inInteraction) { (void)inInteraction; }
    virtual void OnDetectorInteractionEnd(InteractionDetector* detector) { (void)detector; }
    virtual void OnDetectorInteractionStart(InteractionDetector* detector) { (void)detector; }

    // Creates a detector that lives as long as the part; it still has to be added to be heard.
    template <class T, class... Args>
    T& MakeDetector(Args&&... args) {
        auto detector = std::make_unique<T>(std::forward<Args>(args)...);
        T& made = *detector;
        _ownedDetectors.push_back(std::move(detector));
        return made;
    }

    // Makes and adds the drag detector that `delta` asks for on `touch`: linear along its move direction when
    // its position drives it, else angular about its rotation axis. Each move reaches `addNormalized` as the
    // change of the part's normalized position; the made detector is stored in `linear` or `angular`.
    InteractionDetector& AddDeltaDetector(TransformDelta& delta, platform::SceneObject& touch,
                                          std::function<void(float)> addNormalized,
                                          LinearInteractionDetector*& linear,
                                          AngularInteractionDetector*& angular);

private:
    struct Listening {
        InteractionDetector* detector;
        // The detector's own events go with it: once this expires the pointer is not touched again.
        std::weak_ptr<const char> life;
        platform::Subscription start;
        platform::Subscription end;
        bool Alive() const { return !life.expired(); }
    };

    void OnDetectorStart(InteractionDetector* detector);
    void OnDetectorEnd(InteractionDetector* detector);

    platform::Event<IIntractable*> _interactionStart;
    platform::Event<IIntractable*> _interactionEnd;
    platform::Event<IIntractableGunPart*, bool> _transitionStateChanged;
    std::vector<platform::Ref<platform::Collider2D>> _interactableCollders;
    bool _isInInteraction = false;
    bool _isInTransition = false;
    InteractionProviderRef _interactionProvider;
    bool _enableInteraction = false;
    std::vector<std::unique_ptr<InteractionDetector>> _ownedDetectors;
    // The part's detectors in the order they were added.
    std::vector<Listening> _listening;
};
