#include "app/RoundCountDisplay.h"

#include "app/BenchGun.h"
#include "app/SimulatorStage.h"
#include "core/GameSettings.h"
#include "gun/BoltCarrier.h"
#include "gun/Bullet.h"
#include "gun/BulletProviderHolder.h"
#include "gun/Gun.h"
#include "gun/Magazine.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

namespace {

// A magazine on its way out of the well already counts as gone: it feeds nothing.
bool IsLeaving(const IBulletProvider* store) {
    // The cast gives null for a null store or another kind of provider, and neither counts as
    // leaving.
    const auto* magazine = dynamic_cast<const Magazine*>(store);
    return magazine && magazine->Leaving();
}

} // namespace

RoundCountDisplay::Count RoundCountDisplay::CountOf(const Gun& gun) {
    Count count;
    if (const ::BulletProviderHolder* holder = gun.BulletProviderHolder())
        if (const IBulletProvider* store = holder->AttachedBulletProvider(); store && !IsLeaving(store)) {
            count.hasStore = true;
            count.store = store->CurrentBullets();
        }
    // The round in the bolt is counted apart from the store, and one that has been fired does not
    // count as chambered.
    if (const ::BoltCarrier* bolt = gun.BoltCarrier())
        if (const ::Bullet* round = bolt->CurrentBullet()) count.chambered = !round->Shooted();
    return count;
}

std::string RoundCountDisplay::Format(const Count& count) {
    // A dash means no store, while an attached but empty one reads "0". Twelve rounds with one
    // chambered give "12 + 1".
    std::string text = count.hasStore ? std::to_string(count.store) : "\u2013";
    if (count.chambered) text += " + 1";
    return text;
}

void RoundCountDisplay::Update() {
    const bool wanted = GameSettings::ShowRoundCount();
    platform::SceneObject* panel = _panel.Get();
    const ::Gun* gun = BenchGun::Find(_stage.Get());
    if (panel && panel->ActiveSelf() != (wanted && gun)) panel->SetActive(wanted && gun);
    if (!wanted || !gun) return;
    // Only a change is written, so a still bench stays a still picture.
    const Count count = CountOf(*gun);
    if (_hasShown && count == _shown) return;
    _shown = count;
    _hasShown = true;
    if (auto* label = _label.Get()) label->SetText(Format(count));
}

void RoundCountDisplay::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Visible"] = _panel && _panel->ActiveSelf();
    // Gives the last count written, even while the panel is hidden.
    state["Text"] = _hasShown ? Format(_shown) : "";
}

void RoundCountDisplay::Register(platform::ComponentRegistry& registry) {
    registry.Register<RoundCountDisplay>("RoundCountDisplay",
                                         [](RoundCountDisplay& display, platform::FieldReader& fields) {
                                             fields.Read("stage", display._stage);
                                             fields.Require("panel", display._panel);
                                             fields.Require("label", display._label);
                                         });
}
