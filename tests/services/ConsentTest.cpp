/*
 * Runs the game's consent step against offline services whose answer each test picks, and checks
 * what the player is shown, what is stored and when ads may start. A test that needs the services
 * installs them first, then loads the scene or creates the pop-up that uses them, and steps the
 * engine so that delayed answers can arrive. Preferences outlive a Restart, which lets a test look
 * at a second start but also carries values from one loop turn into the next.
 */
#include "app/LoadTheGame.h"
#include "core/CoreTestSupport.h"
#include "persistence/PrefManager.h"
#include "platform/Application.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OfflineConsentManagement.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"
#include "services/ConsentSettings.h"
#include "services/GDPRPopUp.h"
#include "services/GDPRStatus.h"
#include "services/PrivacyManager.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gtest/gtest.h>

namespace {

class ConsentTest : public EngineTest {
protected:
    platform::OutsideServices& Install(const char* consent) {
        // The answer takes 0.2 seconds, so nothing is settled right after the call; StartGame
        // steps a whole second to get past it.
        return platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse(
                         {{"consent", {{"status", consent}, {"answerSeconds", 0.2}}}}, "test"));
    }
    // The game's first scene, started with the consent service answering `consent`.
    platform::OutsideServices& StartGame(const char* consent) {
        // Installed before the scene loads, so that the start-up meets this consent answer from
        // its first frame.
        platform::OutsideServices& services = Install(consent);
        engine->Scenes().LoadScene("Simulator");
        StepSeconds(1);
        return services;
    }
    std::vector<std::string> AnalyticsEvents(platform::OutsideServices& services) {
        std::vector<std::string> names;
        for (const auto& line : services.OfflineEvents().Events()) names.push_back(line["event"]);
        return names;
    }
};

TEST_F(ConsentTest, TheStartUpAsksForAdsOnlyOnceTheConsentStepIsSettled) {
    struct Case {
        const char* consent;
        bool privacyPopUp; // on a first start
        // The consent service's own form, as opposed to the game's privacy pop-up; no case expects
        // both.
        bool consentForm;
    };
    // "not-required" and "obtained" go straight on to ads, "required" waits for the service's
    // form, and both "unknown" and "failing" fall back to the game's own privacy pop-up.
    for (const Case& c :
         {Case{"not-required", false, false}, Case{"obtained", false, false}, Case{"unknown", true, false},
          Case{"failing", true, false}, Case{"required", false, true}}) {
        Restart();
        // Has to be written in each turn: the "unknown" case ends by accepting the policy, and
        // that stored "true" would keep the pop-up away from the "failing" case after it.
        PrefManager::SetString(LoadTheGame::USER_ACCEPTED_POLICY, "false"); // a first start
        platform::OutsideServices& services = StartGame(c.consent);
        LoadTheGame* startUp = LoadTheGame::Instance();
        ASSERT_TRUE(startUp);
        EXPECT_EQ(Need(PrivacyManager::Instance()).PopUpShowing(), c.privacyPopUp) << c.consent;
        EXPECT_EQ(services.OfflineConsent().ShowingForm() != nullptr, c.consentForm) << c.consent;
        // The request's parameters are the same in every case, including those where no form
        // follows.
        EXPECT_EQ(services.OfflineConsent().LastParameters().debugGeography, platform::DebugGeography::EEA);
        EXPECT_EQ(services.OfflineConsent().LastParameters().testDeviceIds,
                  Need(AdsManager::Instance()).TestIds());
        // Either kind of question holds the start-up back, and CheckConsent answers true for as
        // long as one is open.
        const bool waiting = c.privacyPopUp || c.consentForm;
        EXPECT_EQ(startUp->CheckConsent(), waiting) << c.consent;
        if (waiting) {
            // Far longer than the 0.2 second answer, so that an ad service still untouched here is
            // being held back and is not merely slow.
            StepSeconds(5);
            EXPECT_FALSE(services.OfflineAds().InitializeCalled()) << c.consent;
            EXPECT_TRUE(services.OfflineAds().Loads().empty()) << c.consent;
            if (c.consentForm)
                services.OfflineConsent().Answer(true);
            else
                startUp->OnClickAcceptPolicy();
            StepSeconds(1);
        }
        // From here on all five cases must look alike: the first two arrive without any tap, the
        // others after their question was answered.
        EXPECT_FALSE(startUp->CheckConsent()) << c.consent;
        EXPECT_FALSE(Need(PrivacyManager::Instance()).PopUpShowing());
        EXPECT_TRUE(Need(AdsManager::Instance()).Inilized()) << c.consent;
        StepSeconds(5);
        EXPECT_FALSE(services.OfflineAds().Loads().empty()) << c.consent;
    }
}

TEST_F(ConsentTest, AnAcceptedPrivacyPolicyIsNotAskedForAgain) {
    StartGame("unknown");
    ASSERT_TRUE(Need(PrivacyManager::Instance()).PopUpShowing());
    Need(LoadTheGame::Instance()).OnClickAcceptPolicy();
    EXPECT_EQ(PrefManager::GetString(LoadTheGame::USER_ACCEPTED_POLICY), "true");
    Restart();
    // The service gives the same "unknown" as on the first start, so only the stored acceptance
    // can account for the missing pop-up.
    StartGame("unknown");
    EXPECT_FALSE(Need(PrivacyManager::Instance()).PopUpShowing());
    EXPECT_FALSE(Need(LoadTheGame::Instance()).CheckConsent());
}

TEST_F(ConsentTest, TheStoredConsentStateReadsUnknownUnlessItIsAMembersName) {
    struct Case {
        const char* stored;
        GDPRConsent reads;
    };
    // The absent case must stay first: stored values survive the Restart, so after any other case
    // the key would no longer be missing.
    for (const Case& c : {Case{nullptr, GDPRConsent::UNKNOWN}, Case{"banana", GDPRConsent::UNKNOWN},
                          Case{"PERSONAL_CONSENT", GDPRConsent::PERSONAL_CONSENT},
                          Case{"AUTOMATIC_PERSONAL_CONSENT", GDPRConsent::AUTOMATIC_PERSONAL_CONSENT},
                          Case{"NON_PERSONAL_CONSENT_ONLY", GDPRConsent::NON_PERSONAL_CONSENT_ONLY}}) {
        Restart();
        if (c.stored) PrefManager::SetString(GDPRStatus::Key, c.stored);
        EXPECT_EQ(GDPRStatus::ConsentState(), c.reads) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(ConsentTest, TheOwnConsentPopUpStoresTheChoiceSendsItsEventAndHides) {
    platform::OutsideServices& services = Install("not-required");
    for (const bool yes : {true, false}) {
        // Choosing hides the pop-up, so each answer gets a new one, with its own count of
        // OnUserChoose calls.
        auto& popUp = engine->CreateObject("GDPR").AddComponent<GDPRPopUp>();
        int chosen = 0;
        popUp.OnUserChoose.Subscribe([&] { ++chosen; });
        yes ? popUp.UserSelectYes() : popUp.UserSelectNo();
        EXPECT_EQ(chosen, 1);
        EXPECT_EQ(PrefManager::GetString("ConsentState"),
                  yes ? "PERSONAL_CONSENT" : "NON_PERSONAL_CONSENT_ONLY");
        EXPECT_FALSE(popUp.Object().ActiveSelf());
    }
    engine->CreateObject("GDPR2").AddComponent<GDPRPopUp>().PrivacyPolicyLink();
    // The services were installed once, before the loop, so the list holds the events of all three
    // pop-ups in order: yes, no, then the link.
    EXPECT_EQ(AnalyticsEvents(services),
              (std::vector<std::string>{"V2 Accepted", "V2 No_Consent", "V2 privacy clicked"}));
    EXPECT_TRUE(AdsManager::VisitingMyLinks());
    ASSERT_EQ(engine->Journal().CountOf("LinkOpened"), 1u);
    // Reads the journal's last entry, so nothing may be journalled after the link is opened.
    EXPECT_EQ(engine->Journal().Entries().back()["url"], "https://armoryforge.example/privacy");
}

TEST_F(ConsentTest, TwoBackPressesInQuickSuccessionOnTheConsentPopUpQuitTheGame) {
    for (const float gap : {0.3f, 0.6f}) {
        // Starting over keeps the quit request and the back press of the 0.3 turn out of the 0.6
        // turn.
        Restart();
        engine->CreateObject("GDPR").AddComponent<GDPRPopUp>();
        Step();
        engine->Input().PressBack();
        Step();
        // The Step above has already used one frame of the gap. Taking it off here puts the second
        // press the full 0.3 or 0.6 seconds after the first, on either side of the half second
        // limit.
        StepSeconds(gap - FrameTime);
        engine->Input().PressBack();
        Step();
        EXPECT_EQ(platform::Application::QuitRequested(*engine), gap < 0.5f) << gap;
    }
}

TEST_F(ConsentTest, TheConsentSettingsButtonShowsOnlyOnceConsentWasObtainedAndReopensTheForm) {
    platform::OutsideServices& services = StartGame("required");
    const auto settingsButton = core_test::Template(R"({"name": "ConsentSettings",
        "components": [{"type": "ConsentSettings", "_consentSetttingsBtn": "@Button:Button"}],
        "children": [{"name": "Button", "components": [{"type": "Button"}]}]})");
    platform::SceneObject& before = engine->Instantiate(settingsButton);
    EXPECT_FALSE(before.Find("Button")->ActiveSelf()); // not obtained yet

    services.OfflineConsent().Answer(true); // the start-up's form
    StepSeconds(1);
    // A second copy is made because the first one was created before the answer; this one starts
    // with consent already obtained.
    platform::SceneObject& after = engine->Instantiate(settingsButton);
    auto* button = after.Find("Button")->GetComponent<platform::Button>();
    auto* settings = after.GetComponent<ConsentSettings>();
    EXPECT_TRUE(button->Object().ActiveSelf());
    // Switched off by hand, so that finding it interactable a second later proves that the
    // settings component enabled it once a form was there.
    button->SetInteractable(false);
    StepSeconds(1);
    EXPECT_TRUE(settings->HasForm());
    EXPECT_TRUE(button->Interactable());
    settings->ShowConsentForm();
    ASSERT_TRUE(services.OfflineConsent().ShowingForm());
    // Refusing answers the form as well: the button stays usable with a new form behind it, and
    // the refusal shows only in PersonalizedAdsConsented.
    services.OfflineConsent().Answer(false);
    StepSeconds(1);
    EXPECT_TRUE(settings->HasForm()); // a fresh one
    EXPECT_TRUE(button->Interactable());
    EXPECT_FALSE(services.ConsentManagement().PersonalizedAdsConsented());
}

} // namespace
