#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Routine.h"

#include <optional>
#include <string>

class LoadingPanel;

namespace platform {
class ComponentRegistry;
struct ConsentError;
} // namespace platform

// The start-up of the game, once per run: first the consent step (the consent service's answer, its form
// when one is required, the game's own privacy pop-up when there is no decision), then the downloadable
// content and the ad manager. Nothing asks the ad network for anything before the consent step is
// settled. With a `nextScene` (the "Loading" scene) it runs behind the shared loading panel, a spinner
// while consent is asked and then the paced bar into that scene with a Continue button; without one (a
// scene opened directly) the game goes on in its own scene. A copy in a later scene does nothing. Content:
//   {"type": "LoadTheGame", "nextScene": "MainMenu"}
class LoadTheGame : public platform::Component {
public:
    static constexpr const char* USER_ACCEPTED_POLICY = "USER_ACCEPTED_POLICY";

    static LoadTheGame* Instance() { return _instance.Get().Get(); }

    // The accept button of the privacy pop-up.
    void OnClickAcceptPolicy();

    bool CheckConsent() const { return _checkConsent; }
    bool Finished() const { return _finished; }
    const std::string& NextScene() const { return nextScene; }
    // The start-up has begun in this run of the game.
    static bool StartUpRan() { return _startUpRan.Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    // What the panel says, and how long the load into the next scene takes at the least, in seconds.
    static constexpr const char* LoadingText = "Loading";
    static constexpr float NextSceneMinTime = 7;

    static LoadingPanel* SharedLoadingPanel();
    platform::Routine StartUp();
    void ConsentStep();
    void OnConsentInformation(std::optional<platform::ConsentError> error);
    void ErrorRule();
    void PolicyRule();
    // Consent answers come on the service's thread; the step goes on on the main thread.
    void OnMain(std::function<void()> action);

    std::string nextScene;
    bool _checkConsent = false;
    bool canShowInterstitial = true;
    bool _finished = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    static inline ClassWide<platform::Ref<LoadTheGame>> _instance;
    static inline ClassWide<bool> _startUpRan;
};
