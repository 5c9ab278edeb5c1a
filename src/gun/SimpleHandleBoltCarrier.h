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

private:
    ::LinearInteractionDetector* _linearInteractionDetector = nullptr;
    std::vector<platform::Subscription> _subscriptions;
};
