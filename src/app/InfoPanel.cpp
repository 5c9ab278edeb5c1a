#include "app/InfoPanel.h"

#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "services/AdsManager.h"
#include "services/ServicesConfig.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* ShowParameter = "Show";
} // namespace

void InfoPanel::ShowInfo() {
    if (_infoAnimator) _infoAnimator->SetBool(ShowParameter, true);
}

void InfoPanel::HideInfo() {
    if (_infoAnimator) _infoAnimator->SetBool(ShowParameter, false);
}

bool InfoPanel::InfoShown() const { return _infoAnimator && _infoAnimator->GetBool(ShowParameter); }

void InfoPanel::Update() {
    if (Engine().Input().BackPressed() && InfoShown()) HideInfo();
}

bool& InfoPanel::VisitingMyLinks() { return AdsManager::VisitingMyLinks(); }

void InfoPanel::InfoLinkPrivacy() {
    VisitingMyLinks() = true;
    const std::string& url =
        _privacyPolicyUrl.empty() ? ServicesConfig::Of(Engine()).privacyPolicyUrl : _privacyPolicyUrl;
    // The device's browser opens the page; the journal keeps the visit for replays and tests.
    Engine().Journal().Record("LinkOpened", &Object(), {{"url", url}});
}

void InfoPanel::MyLoadLevel(const std::string& name) {
    // Straight through the scene manager until the loading screen's scene loader is there to take the
    // loading text and the delay.
    Engine().Scenes().LoadScene(name);
}

void InfoPanel::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["InfoShown"] = InfoShown();
}

void InfoPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<InfoPanel>("InfoPanel", [](InfoPanel& panel, platform::FieldReader& fields) {
        fields.Require("infoAnimator", panel._infoAnimator);
        fields.Read("privacyPolicyUrl", panel._privacyPolicyUrl);
    });
}
