/*
 * Turns the player's answer into a stored consent state and an analytics event, then hides the
 * pop-up; it also watches the back button each frame.
 */
#include "services/GDPRPopUp.h"

#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "services/AnalyticManager.h"
#include "services/GDPRStatus.h"
#include "services/PrivacyManager.h"

void GDPRPopUp::UserSelectYes() { Choose(true); }
void GDPRPopUp::UserSelectNo() { Choose(false); }

void GDPRPopUp::Choose(bool personal) {
    // Raised before the state is stored, so a listener that runs inside Raise still reads the
    // earlier choice.
    OnUserChoose.Raise();
    GDPRStatus::SetConsentState(personal ? GDPRConsent::PERSONAL_CONSENT
                                         : GDPRConsent::NON_PERSONAL_CONSENT_ONLY);
    AnalyticManager::CustomEvent(personal ? AnalyticManager::Accepted : AnalyticManager::NoConsent);
    Object().SetActive(false);
}

void GDPRPopUp::PrivacyPolicyLink() {
    AnalyticManager::CustomEvent(AnalyticManager::PrivacyClicked);
    OpenPrivacyPolicy(Engine());
}

void GDPRPopUp::Update() {
    if (!Engine().Input().BackPressed()) return;
    const double now = Engine().Clock().Time();
    // With tapSpeed 0.5, presses at 10.0 and 10.3 quit. The first press cannot: lastTapTime starts
    // at minus infinity, which makes the gap infinite.
    if (now - lastTapTime < tapSpeed) platform::Application::Quit(Engine());
    lastTapTime = now;
}

void GDPRPopUp::Register(platform::ComponentRegistry& registry) {
    registry.Register<GDPRPopUp>("GDPRPopUp", [](GDPRPopUp& popUp, platform::FieldReader& fields) {
        fields.Read("tapSpeed", popUp.tapSpeed);
    });
}
