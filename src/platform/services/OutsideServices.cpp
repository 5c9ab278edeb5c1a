/*
 * Builds the offline services around one shared pump and keeps the set for the current engine in a
 * file-wide slot. Of returns the set in the slot or has Install make one from the content's
 * settings; Install replaces what is there and ties the slot to the engine's end.
 */
#include "platform/services/OutsideServices.h"

#include "platform/Engine.h"
#include "platform/services/OfflineAdMediation.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OfflineConsentManagement.h"
#include "platform/services/OfflineLocalNotifications.h"
#include "platform/services/ServicePump.h"

namespace platform {

namespace {
// One engine runs at a time; its services end with it.
struct Installed {
    Engine* engine = nullptr;
    std::unique_ptr<OutsideServices> services;
};
Installed installed;

void Forget() {
    installed.services.reset();
    installed.engine = nullptr;
}
} // namespace

// The pump is made before the services that take a reference to it, and this rests on the order of
// the members in the class. The services read _settings, because the parameter has been moved from
// by then.
OutsideServices::OutsideServices(Engine& engine, ServiceSettings settings)
    : _settings(std::move(settings)),
      _pump(std::make_unique<ServicePump>(engine)),
      _adNetwork(std::make_shared<OfflineAdNetwork>(*_pump, _settings.adNetwork)),
      _adMediation(std::make_shared<OfflineAdMediation>(*_pump, _settings.adMediation)),
      _consent(std::make_shared<OfflineConsentManagement>(*_pump, _settings.consent)),
      _notifications(std::make_unique<OfflineLocalNotifications>(*_pump, _settings.notifications)),
      _analytics(std::make_unique<OfflineAnalytics>(engine, _settings.analytics)) {}

// The callback thread goes first, so that no answer runs while the stand-ins are taken apart.
OutsideServices::~OutsideServices() { _pump.reset(); }

ServiceSettings OutsideServices::ContentSettings(Engine& engine) {
    if (!engine.Content().Exists(ServiceSettings::File)) return {};
    return ServiceSettings::Parse(*engine.Content().Load(ServiceSettings::File), ServiceSettings::File);
}

OutsideServices& OutsideServices::Of(Engine& engine) {
    // The returned reference holds until the next Install or the engine's end.
    if (installed.engine != &engine || !installed.services) return Install(engine, ContentSettings(engine));
    return *installed.services;
}

OutsideServices& OutsideServices::Install(Engine& engine, ServiceSettings settings) {
    // Installing again for the same engine skips this block, so its end callback is not registered
    // a second time.
    if (installed.engine != &engine) {
        Forget();
        installed.engine = &engine;
        engine.AtEnd([&engine] {
            // An engine that ends after another has taken the slot must not drop the other's
            // services.
            if (installed.engine == &engine) Forget();
        });
    }
    // The old set goes before the new one is built, so the two do not work on the same data files
    // side by side.
    installed.services.reset();
    installed.services = std::make_unique<OutsideServices>(engine, std::move(settings));
    return *installed.services;
}

IAdNetwork& OutsideServices::AdNetwork() { return *_adNetwork; }
IAdMediation& OutsideServices::AdMediation() { return *_adMediation; }
IConsentManagement& OutsideServices::ConsentManagement() { return *_consent; }
ILocalNotifications& OutsideServices::LocalNotifications() { return *_notifications; }
IAnalytics& OutsideServices::Analytics() { return *_analytics; }

} // namespace platform
