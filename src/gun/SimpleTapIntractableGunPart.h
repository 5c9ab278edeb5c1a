#pragma once

#include "gun/SimpleIntractableGunPart.h"

namespace platform {
class ComponentRegistry;
}

class TapInteractionDetector;

// A part that is only tapped (the launcher's stick and rocket holders): a tap on its own object raises
// Tapped.
class SimpleTapIntractableGunPart : public SimpleIntractableGunPart {
public:
    platform::Event<SimpleTapIntractableGunPart*> Tapped;

    ::TapInteractionDetector* TapInteractionDetector() const { return _tapInteractionDetector; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    ::TapInteractionDetector* _tapInteractionDetector = nullptr;
};
