/*
 * Keeps a settings button in step with the consent service. Start asks the service for fresh
 * consent information; when consent is obtained a form is loaded, and the button becomes usable
 * once that form has arrived. A form shown and closed without error is followed by loading the
 * next one. The service's answers reach the button through OnMain, and weak copies of _alive stop
 * an answer that outlives the component from touching it.
 */
#include "services/ConsentSettings.h"

#include "core/MainThreadDispatcher.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "services/ServicesConfig.h"

namespace {
platform::IConsentManagement& Consent(platform::Engine& engine) {
    return platform::OutsideServices::Of(engine).ConsentManagement();
}
} // namespace

void ConsentSettings::OnEnable() {
    // The status is read only at this moment: consent obtained later shows the button at the next
    // enable.
    if (_consentSetttingsBtn)
        _consentSetttingsBtn->Object().SetActive(Consent(Engine()).Status() ==
                                                 platform::ConsentStatus::Obtained);
}

void ConsentSettings::Start() { UpdateConsentInformation(); }

// Answers of the consent service come on its own thread; the button is touched on the main thread only.
void ConsentSettings::OnMain(std::function<void()> action) {
    MainThreadDispatcher::Instance().Enqueue(
        [alive = std::weak_ptr<bool>(_alive), action = std::move(action)] {
            // Checked again here although the callers check too, because the component can go away
            // between queuing the action and running it.
            if (alive.lock()) action();
        });
}

void ConsentSettings::SetInteractable(bool interactable) {
    if (_consentSetttingsBtn) _consentSetttingsBtn->SetInteractable(interactable);
}

void ConsentSettings::UpdateConsentInformation() {
    platform::ConsentRequestParameters parameters;
    parameters.debugGeography = platform::DebugGeography::Disabled;
    parameters.testDeviceIds = ServicesConfig::Of(Engine()).testDeviceIds;
    parameters.tagForUnderAgeOfConsent = false;
    platform::Engine* engine = &Engine();
    Consent(Engine()).Update(parameters, [this, engine, alive = std::weak_ptr<bool>(_alive)](
                                             std::optional<platform::ConsentError> error) {
        if (!alive.lock()) return;
        OnMain([this, engine, error] {
            // A failed update leaves the button as it was; only a successful answer without
            // obtained consent disables it.
            if (error) return;
            if (Consent(*engine).Status() == platform::ConsentStatus::Obtained)
                LoadConsentForm();
            else
                SetInteractable(false);
        });
    });
}

void ConsentSettings::LoadConsentForm() {
    Consent(Engine()).LoadForm(
        [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::ConsentForm> form,
                                                    std::optional<platform::ConsentError>) {
            if (!alive.lock()) return;
            // A null form is how failure shows here. It also replaces the form held before, so
            // ShowConsentForm then does nothing.
            _consentForm = form; // kept at once, before the button hears of it
            OnMain([this, loaded = static_cast<bool>(form)] { SetInteractable(loaded); });
        });
}

void ConsentSettings::ShowConsentForm() {
    if (!_consentForm) return;
    _consentForm->Show(
        [this, alive = std::weak_ptr<bool>(_alive)](std::optional<platform::ConsentError> error) {
            if (!alive.lock()) return;
            OnMain([this, failed = error.has_value()] {
                // An error while showing disables the button until some later load succeeds.
                if (failed)
                    SetInteractable(false);
                else
                    LoadConsentForm();
            });
        });
}

void ConsentSettings::Register(platform::ComponentRegistry& registry) {
    registry.Register<ConsentSettings>(
        "ConsentSettings", [](ConsentSettings& settings, platform::FieldReader& fields) {
            fields.Require("_consentSetttingsBtn", settings._consentSetttingsBtn);
        });
}
