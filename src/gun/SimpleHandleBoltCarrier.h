#pragma once

#include "gun/BoltCarrier.h"

#include <vector>

class LinearInteractionDetector;

// The standard handle: dragged back along the bolt's travel, and springing home at ReturnHandleSpeed
// when let go (to the held-open position when the store ran dry).
class SimpleHandleBoltCarrier : public BoltCarrier {
public:
    ::LinearInteractionDetector* LinearInteractionDetector() const { return _linearInteractionDetector; }

protected:
    void Init() override;
    void UpdateHandleMovement() override;
    virtual void LinearInteractionDetectorOnDetectLinearMove(const glm::vec3& displacement);
    // The finger took or left the handle.
    virtual void OnHandleTouchStart();
    virtual void OnHandleTouchEnd();
    // The handle stays held while the finger is still on it.
    void OnAutoLoadEnd() override;

private:
    // The handle is held by the finger and by the automatic cycle each in its own right: it springs
    // home only once neither holds it, whichever lets go last.
    bool _heldByFinger = false;
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    std::vector<platform::Subscription> _subscriptions;
};
