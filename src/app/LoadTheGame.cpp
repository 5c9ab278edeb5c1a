/*
 * Runs the start-up as one coroutine that waits on a flag lowered by callbacks. StartUp calls
 * ConsentStep, which raises _checkConsent, and sleeps until a branch of the consent chain lowers
 * it: no form is needed, the form was closed, or the policy is accepted. Then it prepares the
 * content, starts the ad manager and opens the next scene. Consent answers pass through OnMain to
 * the main thread, and _alive keeps them from reaching a destroyed component.
 */
#include "app/LoadTheGame.h"

#include "app/DownloadableContentStartUp.h"
#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SceneLoader.h"
#include "app/SharedUIManager.h"
#include "core/MainThreadDispatcher.h"
#include "persistence/PrefManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/OutsideServices.h"
#include "services/AdsManager.h"
#include "services/PrivacyManager.h"
#include "services/ServicesConfig.h"

#include <nlohmann/json.hpp>

namespace {
platform::IConsentManagement& Consent(platform::Engine& engine) {
    return platform::OutsideServices::Of(engine).ConsentManagement();
}
} // namespace

// A copy that arrives with a later scene (destroyed with its managers' object) leaves the instance to the
// one that ran the start-up.
void LoadTheGame::Awake() {
    if (!Instance() || !StartUpRan()) _instance.Get() = this;
}

void LoadTheGame::Start() {
    if (StartUpRan()) return;
    // Set before the routine starts, so another copy whose Start runs while this one is still
    // waiting returns above.
    _startUpRan.Get() = true;
    StartRoutine(StartUp());
}

platform::Routine LoadTheGame::StartUp() {
    co_await platform::EndOfFrame{};
    // The frame rate stays at the shared UI's cap.
    LoadingPanel* panel = nextScene.empty() ? nullptr : SharedLoadingPanel();
    canShowInterstitial = true;
    if (panel) panel->Init(true, LoadingText, false);
    ConsentStep();
    // There is no time limit here. A new branch in the consent chain must lower the flag in the
    // end, or the start-up never goes on.
    co_await platform::While{[this] { return _checkConsent; }};
    if (panel) panel->Init(false, LoadingText, canShowInterstitial);
    std::function<bool()> contentReady = InitializeDownloadableContent(Engine());
    // The reference stays valid across frames because contentReady lives in this coroutine's own
    // frame.
    co_await platform::Until{[&contentReady] { return contentReady(); }};
    if (AdsManager* ads = AdsManager::Instance()) ads->Init();
    _finished = true;
    if (!nextScene.empty())
        SceneLoader::LoadScene(nextScene, LoadingText, canShowInterstitial, NextSceneMinTime);
}

LoadingPanel* LoadTheGame::SharedLoadingPanel() {
    SharedUIManager* ui = SharedUIManager::Instance();
    return ui ? ui->LoadingPanel() : nullptr;
}

void LoadTheGame::OnMain(std::function<void()> action) {
    MainThreadDispatcher::Instance().Enqueue(
        [alive = std::weak_ptr<bool>(_alive), action = std::move(action)] {
            // Checked when the queued action runs, not when it is queued, since the component can
            // be destroyed in between and the actions hold a plain this.
            if (alive.lock()) action();
        });
}

void LoadTheGame::ConsentStep() {
    // Raised before the request is made. Raised afterwards, it could overwrite an answer that had
    // already come, and StartUp would wait for good.
    _checkConsent = true;
    platform::ConsentRequestParameters parameters;
    parameters.debugGeography = platform::DebugGeography::EEA;
    parameters.testDeviceIds = ServicesConfig::Of(Engine()).testDeviceIds;
    parameters.tagForUnderAgeOfConsent = false;
    Consent(Engine()).Update(
        parameters, [this, alive = std::weak_ptr<bool>(_alive)](std::optional<platform::ConsentError> error) {
            // Needed besides the check in OnMain, because calling OnMain already reads this
            // object's members.
            if (!alive.lock()) return;
            OnMain([this, error] { OnConsentInformation(error); });
        });
}

void LoadTheGame::OnConsentInformation(std::optional<platform::ConsentError> error) {
    if (error) return ErrorRule();
    platform::IConsentManagement& consent = Consent(Engine());
    const platform::ConsentStatus status = consent.Status();
    // An available form that is required is loaded and shown, an Unknown status goes to the game's
    // own policy, and other cases end the wait at once.
    if (consent.IsConsentFormAvailable() && status == platform::ConsentStatus::Required) {
        consent.LoadForm(
            [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::ConsentForm> form,
                                                        std::optional<platform::ConsentError> loadError) {
                if (!alive.lock()) return;
                // The form is captured as a shared pointer, which keeps it alive until the main
                // thread shows it. A missing form counts as a failure even without an error.
                OnMain([this, form, failed = loadError.has_value() || !form] {
                    if (failed) return ErrorRule();
                    form->Show([this, alive = std::weak_ptr<bool>(_alive)](
                                   std::optional<platform::ConsentError> shown) {
                        if (!alive.lock()) return;
                        OnMain([this, failed = shown.has_value()] {
                            if (failed)
                                ErrorRule();
                            else
                                _checkConsent = false;
                        });
                    });
                });
            });
    } else if (status == platform::ConsentStatus::Unknown) {
        PolicyRule();
    } else {
        _checkConsent = false;
    }
}

// A failed request or form doesn't hold up a player whose status is already Obtained; anyone else
// goes through the game's own policy.
void LoadTheGame::ErrorRule() {
    if (Consent(Engine()).Status() != platform::ConsentStatus::Obtained)
        PolicyRule();
    else
        _checkConsent = false;
}

void LoadTheGame::PolicyRule() {
    // A missing entry reads as "false", so a player who never accepted gets the pop-up.
    // _checkConsent stays raised meanwhile, and OnClickAcceptPolicy lowers it.
    if (PrefManager::GetString(USER_ACCEPTED_POLICY, "false") == "false") {
        if (PrivacyManager* privacy = PrivacyManager::Instance()) privacy->ShowPrivacyPopUp();
        return; // the pop-up's accept button goes on
    }
    _checkConsent = false;
}

void LoadTheGame::OnClickAcceptPolicy() {
    // Stored so that PolicyRule finds the acceptance next time and goes on without the pop-up.
    PrefManager::SetString(USER_ACCEPTED_POLICY, "true");
    if (PrivacyManager* privacy = PrivacyManager::Instance()) privacy->HidePrivacyPopUp();
    _checkConsent = false;
}

void LoadTheGame::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["CheckConsent"] = _checkConsent;
    state["Finished"] = _finished;
    state["nextScene"] = nextScene;
}

void LoadTheGame::Register(platform::ComponentRegistry& registry) {
    registry.Register<LoadTheGame>("LoadTheGame", [](LoadTheGame& game, platform::FieldReader& fields) {
        fields.Read("nextScene", game.nextScene);
    });
}
