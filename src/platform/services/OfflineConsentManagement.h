#pragma once

#include "platform/Object.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/ServiceSettings.h"

#include <atomic>
#include <memory>

namespace platform {

class ServicePump;
class SceneObject;

// The consent service without a network. What it answers follows the settings: "required" offers a form
// (drawn by the game, "Consent" / "Do not consent"), after which consent is obtained; "obtained" and
// "not-required" need no form; "unknown" leaves the status undetermined; "failing" answers every update
// with an error. Answers come on the pump's callback thread.
class OfflineConsentManagement : public IConsentManagement,
                                 public std::enable_shared_from_this<OfflineConsentManagement> {
public:
    OfflineConsentManagement(ServicePump& pump, ConsentServiceSettings settings);

    void Update(const ConsentRequestParameters& parameters,
                std::function<void(std::optional<ConsentError>)> answer) override;
    ConsentStatus Status() const override { return _status; }
    bool IsConsentFormAvailable() const override { return _formAvailable; }
    void
    LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> answer) override;
    bool PersonalizedAdsConsented() const override { return _personalized; }

    ConsentServiceSettings& Settings() { return _settings; }
    int UpdateCount() const { return _updates; }
    const ConsentRequestParameters& LastParameters() const { return _parameters; }
    // The form on the screen now, or null; the player's answer on it.
    SceneObject* ShowingForm() const { return _showingForm.Get(); }
    void Answer(bool consent);

private:
    class Form;

    ServicePump& _pump;
    ConsentServiceSettings _settings;
    ConsentRequestParameters _parameters;
    std::atomic<ConsentStatus> _status = ConsentStatus::Unknown;
    std::atomic<bool> _formAvailable = false;
    std::atomic<bool> _personalized = false;
    std::atomic<int> _updates = 0;
    Ref<SceneObject> _showingForm;
    std::function<void(std::optional<ConsentError>)> _dismissed;
};

} // namespace platform
