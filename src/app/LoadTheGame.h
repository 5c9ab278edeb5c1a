#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Routine.h"

#include <optional>

namespace platform {
class ComponentRegistry;
struct ConsentError;
} // namespace platform

// The start-up of the game: first the consent step (the consent service's answer, its form when one is
// required, the game's own privacy pop-up when there is no decision), then the ad manager. Nothing asks
// the ad network for anything before the consent step is settled. Content:
//   {"type": "LoadTheGame"}
class LoadTheGame : public platform::Component {
public:
    static constexpr const char* USER_ACCEPTED_POLICY = "USER_ACCEPTED_POLICY";

    static LoadTheGame* Instance() { return _instance.Get().Get(); }

    // The accept button of the privacy pop-up.
    void OnClickAcceptPolicy();

    bool CheckConsent() const { return _checkConsent; }
    bool Finished() const { return _finished; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine StartUp();
    void ConsentStep();
    void OnConsentInformation(std::optional<platform::ConsentError> error);
    void ErrorRule();
    void PolicyRule();
    // Consent answers come on the service's thread; the step goes on on the main thread.
    void OnMain(std::function<void()> action);

    bool _checkConsent = false;
    bool canShowInterstitial = true;
    bool _finished = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    static inline ClassWide<platform::Ref<LoadTheGame>> _instance;
};
