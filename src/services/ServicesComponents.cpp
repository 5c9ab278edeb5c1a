/*
 * Central place where the component types of this area are made known to the registry, together
 * with the named calls that content may make on them. Each Register call ties a type name to the
 * reading of its fields, while the RegisterCall lines tie a call name to a method through a small
 * lambda. A call name used in content has to match its string here exactly.
 */
#include "services/ServicesComponents.h"

#include "app/LoadTheGame.h"
#include "app/SceneEvent.h"
#include "services/AdsManager.h"
#include "services/AdsManagerBannerSize.h"
#include "services/AnalyticManager.h"
#include "services/CameraPositionerBanner.h"
#include "services/ConsentSettings.h"
#include "services/GDPRPopUp.h"
#include "services/NotificationManager.h"
#include "services/PrivacyManager.h"
#include "services/RewardedAdTestButton.h"

void RegisterServicesComponents(platform::ComponentRegistry& registry) {
    AdsManager::Register(registry);
    AdsManagerBannerSize::Register(registry);
    CameraPositionerBanner::Register(registry);
    AnalyticManager::Register(registry);
    NotificationManager::Register(registry);
    PrivacyManager::Register(registry);
    GDPRPopUp::Register(registry);
    ConsentSettings::Register(registry);
    LoadTheGame::Register(registry);
    // This type registers its own "WatchAd" call inside Register, so no line for it appears below.
    RewardedAdTestButton::Register(registry);
    SceneEvent::RegisterCall<GDPRPopUp>("UserSelectYes", [](GDPRPopUp& popUp) { popUp.UserSelectYes(); });
    SceneEvent::RegisterCall<GDPRPopUp>("UserSelectNo", [](GDPRPopUp& popUp) { popUp.UserSelectNo(); });
    // The same call name is registered for two component types. Both open the policy page, but the
    // pop-up's version sends an analytics event first.
    SceneEvent::RegisterCall<GDPRPopUp>("PrivacyPolicyLink",
                                        [](GDPRPopUp& popUp) { popUp.PrivacyPolicyLink(); });
    SceneEvent::RegisterCall<PrivacyManager>("PrivacyPolicyLink",
                                             [](PrivacyManager& manager) { manager.PrivacyPolicyLink(); });
    SceneEvent::RegisterCall<ConsentSettings>("ShowConsentForm",
                                              [](ConsentSettings& settings) { settings.ShowConsentForm(); });
    SceneEvent::RegisterCall<LoadTheGame>("OnClickAcceptPolicy",
                                          [](LoadTheGame& game) { game.OnClickAcceptPolicy(); });
    SceneEvent::RegisterCall<AdsManager>("ShowBanner", [](AdsManager& ads) { ads.ShowBanner(); });
    SceneEvent::RegisterCall<AdsManager>("HideBanner", [](AdsManager& ads) { ads.HideBanner(); });
}
