#pragma once

#include "platform/services/ServiceSettings.h"

#include <memory>

namespace platform {

class Engine;
class IAdMediation;
class IAdNetwork;
class IAnalytics;
class IConsentManagement;
class ILocalNotifications;
class OfflineAdMediation;
class OfflineAdNetwork;
class OfflineAnalytics;
class OfflineConsentManagement;
class OfflineLocalNotifications;
class ServicePump;

// The outside services one run of the game talks to: the ad network, ad mediation, consent management,
// local notifications and analytics. Here they are the offline stand-ins, behaving as their settings say.
// They belong to one engine and end with it.
class OutsideServices {
public:
    OutsideServices(Engine& engine, ServiceSettings settings);
    ~OutsideServices();
    OutsideServices(const OutsideServices&) = delete;
    OutsideServices& operator=(const OutsideServices&) = delete;

    // The engine's services: those installed, else made on first use from the content's settings file
    // (services/Services.json; the stand-ins' defaults when the content has none).
    static OutsideServices& Of(Engine& engine);
    // Replaces the engine's services (start-up with command-line settings, tests).
    static OutsideServices& Install(Engine& engine, ServiceSettings settings);
    // The settings in the engine's content, or the defaults when it has no settings file.
    static ServiceSettings ContentSettings(Engine& engine);

    const ServiceSettings& Settings() const { return _settings; }
    IAdNetwork& AdNetwork();
    IAdMediation& AdMediation();
    IConsentManagement& ConsentManagement();
    ILocalNotifications& LocalNotifications();
    IAnalytics& Analytics();

    // The stand-ins themselves, for tests and debugging.
    OfflineAdNetwork& OfflineAds() { return *_adNetwork; }
    OfflineAdMediation& OfflineMediation() { return *_adMediation; }
    OfflineConsentManagement& OfflineConsent() { return *_consent; }
    OfflineLocalNotifications& OfflineNotifications() { return *_notifications; }
    OfflineAnalytics& OfflineEvents() { return *_analytics; }
    ServicePump& Pump() { return *_pump; }

private:
    ServiceSettings _settings;
    std::unique_ptr<ServicePump> _pump;
    std::shared_ptr<OfflineAdNetwork> _adNetwork;
    std::shared_ptr<OfflineAdMediation> _adMediation;
    std::shared_ptr<OfflineConsentManagement> _consent;
    std::unique_ptr<OfflineLocalNotifications> _notifications;
    std::unique_ptr<OfflineAnalytics> _analytics;
};

} // namespace platform
