/*
 * Makes a tap detector on the part's own object at Start and passes its taps on as Tapped, with
 * the part as the argument.
 */
#include "gun/SimpleTapIntractableGunPart.h"

#include "interaction/TapInteractionDetector.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

void SimpleTapIntractableGunPart::Start() {
    auto& tap = MakeDetector<::TapInteractionDetector>(&Object(), InteractionProvider());
    // Brings the new detector up to the part's current flag; later changes reach it through
    // AddInteractionDetector's list.
    tap.SetEnableInteraction(EnableInteraction());
    tap.DetectTap.Subscribe([this] { Tapped.Raise(this); });
    _tapInteractionDetector = &tap;
    AddInteractionDetector(&tap);
}

void SimpleTapIntractableGunPart::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleTapIntractableGunPart>(
        "SimpleTapIntractableGunPart",
        [](SimpleTapIntractableGunPart& part, platform::FieldReader& fields) { part.LoadFields(fields); });
}
