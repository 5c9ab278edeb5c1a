#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ConsentError {
    int code = 0;
    std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentRequestParameters {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
    bool tagForUnderAgeOfConsent = false;
};

// A loaded consent form. `onDismissed` arrives on the callback thread, with an error when it failed.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void Show(std::function<void(std::optional<ConsentError>)> onDismissed) = 0;
};

// The consent-management service.
class IConsentManagement {
public:
    virtual ~IConsentManagement() = default;

    // The answer arrives on the callback thread, with an error when the information could not be updated.
    virtual void Update(const ConsentRequestParameters& parameters,
                        std::function<void(std::optional<ConsentError>)> answer) = 0;
    virtual ConsentStatus Status() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // The form, or an error, on the callback thread.
    virtual void
    LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> answer) = 0;
    // What the player allowed on the service's own form: personalised ads or not.
    virtual bool PersonalizedAdsConsented() const = 0;
};

} // namespace platform
