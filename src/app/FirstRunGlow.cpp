#include "app/FirstRunGlow.h"

#include "app/BenchGun.h"
#include "app/SimulatorStage.h"
#include "gun/Gun.h"
#include "gun/SimpleIntractableGunPart.h"
#include "interaction/InputController.h"
#include "interaction/InteractionDetector.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

bool FirstRunGlow::FirstGrabDone() {
    return platform::Engine::Current().Prefs().GetInt(FirstGrabKey, 0) == 1;
}

void FirstRunGlow::OnEnable() {
    if (InputController* input = InputController::Instance())
        _dragStart = platform::Subscription(input->DragStart(),
                                            [this](platform::SceneObject* object) { OnDragStart(object); });
}

void FirstRunGlow::OnDisable() {
    // Assigning an empty subscription lets go of the drag event, whose callback holds this
    // component's pointer.
    _dragStart = {};
    Unlight();
}

void FirstRunGlow::OnDragStart(platform::SceneObject* object) {
    // A press on the bench or the backdrop takes nothing.
    if (!object || FirstGrabDone()) return;
    // The mark is set along with unlighting; without it the next Update would light the parts
    // again.
    Engine().Prefs().SetInt(FirstGrabKey, 1);
    Unlight();
}

void FirstRunGlow::Update() {
    const ::Gun* gun = BenchGun::FindReady(_stage.Get());
    const bool wanted = gun && !FirstGrabDone() && !Engine().Input().HoverPosition();
    if (!wanted) {
        Unlight();
        return;
    }
    if (gun != _litGun.Get() || _glowing.empty()) Light(gun);
    // Real time: a held trigger may slow the game down.
    _time = std::fmod(_time + platform::Time::UnscaledDeltaTime(), Period);
    const float glow = MostGlow * 0.5f * (1 - std::cos(2 * glm::pi<float>() * _time / Period));
    for (const auto& renderer : _glowing)
        if (renderer) renderer->SetGlow(glow);
}

void FirstRunGlow::Light(const ::Gun* gun) {
    // Must come first: it darkens the former gun's renderers and clears the gun reference that is
    // set next.
    Unlight();
    // The reference type takes a non-const gun; it is only compared, never used to change the gun.
    _litGun = const_cast<::Gun*>(gun);
    _time = 0;
    // Each place a finger takes a part, and what it carries, as the hover highlight lights it.
    for (GunPart* part : gun->GunParts()) {
        const auto* grabbable = dynamic_cast<const SimpleIntractableGunPart*>(part);
        if (!grabbable) continue;
        for (const InteractionDetector* detector : grabbable->InteractionDetectors()) {
            platform::SceneObject* touch = detector->TouchGO();
            if (!touch) continue;
            for (platform::Renderer* renderer : touch->GetComponentsInChildren<platform::Renderer>()) {
                // Touch objects may be shared or nested, so a renderer can turn up twice; it is
                // kept once.
                const bool known =
                    std::any_of(_glowing.begin(), _glowing.end(),
                                [renderer](const auto& kept) { return kept.Get() == renderer; });
                if (!known) _glowing.emplace_back(renderer);
            }
        }
    }
}

void FirstRunGlow::Unlight() {
    for (const auto& renderer : _glowing)
        if (renderer) renderer->SetGlow(0);
    _glowing.clear();
    _litGun = {};
}

void FirstRunGlow::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Glowing"] = Glowing();
    state["FirstGrabDone"] = FirstGrabDone();
}

void FirstRunGlow::Register(platform::ComponentRegistry& registry) {
    registry.Register<FirstRunGlow>("FirstRunGlow", [](FirstRunGlow& glow, platform::FieldReader& fields) {
        fields.Read("stage", glow._stage);
    });
}
