/*
 * Switches a light by taps and shows its button in the opposite state. The light object's own
 * active flag is the only record of being on.
 */
#include "gun/FlashLight.h"

#include "interaction/TapInteractionDetector.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

bool FlashLight::ActiveLight() const { return _light && _light->ActiveSelf(); }

void FlashLight::SetActiveLight(bool active) {
    if (_light) _light->SetActive(active);
    if (_button) _button->SetActive(!active);
}

void FlashLight::Start() {
    auto& tap = MakeDetector<TapInteractionDetector>(_touchGo.Get(), InteractionProvider());
    // The detector takes over the part's current interaction setting before it is added.
    tap.SetEnableInteraction(EnableInteraction());
    AddInteractionDetector(&tap);
    // The state is read at each tap, so changes made through SetActiveLight elsewhere are
    // respected.
    tap.DetectTap.Subscribe([this] { SetActiveLight(!ActiveLight()); });
}

void FlashLight::Register(platform::ComponentRegistry& registry) {
    registry.Register<FlashLight>("FlashLight", [](FlashLight& light, platform::FieldReader& fields) {
        light.LoadFields(fields);
        fields.Require("_touchGo", light._touchGo);
        fields.Read("_button", light._button);
        fields.Require("_light", light._light);
    });
}
