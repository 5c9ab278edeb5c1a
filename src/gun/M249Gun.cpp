/*
 * Ties the feed cover's events to the gun's reload: the cover beginning to open starts one, and
 * its shutting ends it.
 */
#include "gun/M249Gun.h"

#include "gun/M249BulletProviderHolder.h"
#include "gun/SafetySwitch.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

::SafetySwitch* M249Gun::SafetySwitch() const { return _safetySwitch.Get(); }

::M249BulletProviderHolder* M249Gun::M249BulletProviderHolder() const {
    return dynamic_cast<::M249BulletProviderHolder*>(bulletProviderHolder.Get());
}

platform::Routine M249Gun::OnInitEnumerator() {
    // Read before the base initialisation is awaited, as that may change it. On a repeated run
    // nothing is subscribed again, since a second pair of subscriptions would start and end the
    // reload twice for one cover movement.
    const bool first = !Initialized();
    co_await Gun::OnInitEnumerator();
    ::M249BulletProviderHolder* holder = M249BulletProviderHolder();
    if (!first || !holder) co_return;
    _subscriptions.emplace_back(holder->StartOpen, [this] { OnReloadStart(); });
    _subscriptions.emplace_back(holder->StopClosed, [this] { OnReloadEnd(); });
}

void M249Gun::Register(platform::ComponentRegistry& registry) {
    registry.Register<M249Gun>("M249Gun", [](M249Gun& gun, platform::FieldReader& fields) {
        gun.LoadFields(fields);
        fields.Read("_safetySwitch", gun._safetySwitch);
        fields.CheckWhenResolved("bulletProviderHolder", [&gun]() -> std::string {
            return gun.M249BulletProviderHolder() ? ""
                                                  : "must be the belt feed (an M249BulletProviderHolder)";
        });
    });
}
