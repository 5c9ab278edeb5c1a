#include "app/ShotRefusalCue.h"

#include "app/BenchGun.h"
#include "app/SimulatorStage.h"
#include "gun/Gun.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

std::string ShotRefusalCue::Words(const std::vector<ShootFailReason>& reasons) {
    if (reasons.empty()) return "Spent case in the chamber: work the action";
    std::string words;
    for (ShootFailReason reason : reasons) {
        if (!words.empty()) words += '\n';
        switch (reason) {
        case ShootFailReason::NoBullet: words += "Out of ammunition: reload"; break;
        case ShootFailReason::LockSafetySwitch: words += "Safety is on: move the selector off safe"; break;
        case ShootFailReason::NotLoaded: words += "No round in the chamber: work the action"; break;
        }
    }
    return words;
}

void ShotRefusalCue::Start() { SetAlpha(0); }

void ShotRefusalCue::OnDisable() {
    _refused = {};
    _followed = {};
}

void ShotRefusalCue::Follow(Gun* gun) {
    _followed = gun;
    _refused = gun ? platform::Subscription(
                         gun->ShootAttemptFailed,
                         [this](Gun*, const std::vector<ShootFailReason>& reasons) { OnRefused(reasons); })
                   : platform::Subscription();
}

void ShotRefusalCue::OnRefused(const std::vector<ShootFailReason>& reasons) {
    if (auto* click = _click.Get()) click->Play();
    ++_clicks;
    _words = Words(reasons);
    if (auto* label = _label.Get()) label->SetText(_words);
    _age = 0;
    _showing = true;
    SetAlpha(1);
    Engine().Journal().Record("ShotRefusalShown", &Object(), {{"words", _words}});
}

void ShotRefusalCue::Update() {
    // The gun on the bench can change: the cue listens to the one there now.
    Gun* gun = BenchGun::Find(_stage.Get());
    if (gun != _followed.Get()) Follow(gun);
    if (!_showing) return;
    // Real time: a held trigger may slow the game down.
    _age += Engine().Clock().UnscaledDeltaTime();
    if (_age >= ShownSeconds + FadeSeconds) {
        _showing = false;
        SetAlpha(0);
    } else if (_age > ShownSeconds) {
        SetAlpha(1 - (_age - ShownSeconds) / FadeSeconds);
    }
}

void ShotRefusalCue::SetAlpha(float alpha) {
    if (auto* group = _group.Get()) group->SetAlpha(std::clamp(alpha, 0.f, 1.f));
}

void ShotRefusalCue::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Showing"] = _showing;
    state["Words"] = _words;
    state["Clicks"] = _clicks;
}

void ShotRefusalCue::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShotRefusalCue>("ShotRefusalCue",
                                      [](ShotRefusalCue& cue, platform::FieldReader& fields) {
                                          fields.Read("stage", cue._stage);
                                          fields.Require("group", cue._group);
                                          fields.Require("label", cue._label);
                                          fields.Read("click", cue._click);
                                      });
}
