/*
 * Gives the rest of the game one reachable manager for the privacy pop-up, and a free function
 * that opens the policy page, which the manager's own link uses too.
 */
#include "services/PrivacyManager.h"

#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "services/AdsManager.h"
#include "services/ServicesConfig.h"

void OpenPrivacyPolicy(platform::Engine& engine) {
    // Set before the browser opens, so the mark is already in place when the game loses focus.
    AdsManager::VisitingMyLinks() = true;
    platform::Application::OpenURL(engine, ServicesConfig::Of(engine).privacyPolicyUrl);
}

// The latest manager to awake becomes the instance, replacing an earlier one.
void PrivacyManager::Awake() { _instance.Get() = this; }

void PrivacyManager::ShowPrivacyPopUp() {
    if (_popUp) _popUp->SetActive(true);
}

void PrivacyManager::HidePrivacyPopUp() {
    if (_popUp) _popUp->SetActive(false);
}

bool PrivacyManager::PopUpShowing() const { return _popUp && _popUp->ActiveSelf(); }

void PrivacyManager::PrivacyPolicyLink() { OpenPrivacyPolicy(Engine()); }

void PrivacyManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<PrivacyManager>("PrivacyManager",
                                      [](PrivacyManager& manager, platform::FieldReader& fields) {
                                          fields.Require("_popUp", manager._popUp);
                                      });
}
