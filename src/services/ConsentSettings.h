#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <memory>

namespace platform {
class Button;
class ComponentRegistry;
class ConsentForm;
} // namespace platform

// The settings button that reopens the consent service's form, shown only once consent was obtained and
// working only while a form is loaded. Content:
//   {"type": "ConsentSettings", "_consentSetttingsBtn": "@Button:Button"}
class ConsentSettings : public platform::Component {
public:
    void ShowConsentForm();
    void UpdateConsentInformation();
    void LoadConsentForm();

    bool HasForm() const { return static_cast<bool>(_consentForm); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void Start() override;

private:
    void OnMain(std::function<void()> action);
    void SetInteractable(bool interactable);

    platform::Ref<platform::Button> _consentSetttingsBtn;
    std::shared_ptr<platform::ConsentForm> _consentForm;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
