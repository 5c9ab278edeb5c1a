#pragma once

#include "core/Singleton.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {
class ComponentRegistry;
}

// Hands the game's few analytics events to the analytics service, and reports the end of a session
// ("SessionClosed" with the number of times the build scene was opened) when the game quits. Content:
//   {"type": "AnalyticManager"}
class AnalyticManager : public Singleton<AnalyticManager> {
public:
    // The events the game sends.
    static constexpr const char* GunUnLocked = "GunUnLocked";
    static constexpr const char* SessionClosed = "SessionClosed";
    static constexpr const char* PrivacyClicked = "V2 privacy clicked";
    static constexpr const char* Accepted = "V2 Accepted";
    static constexpr const char* NoConsent = "V2 No_Consent";

    // `eventData`: parameter name -> value, handed on unchanged.
    static void CustomEvent(std::string_view eventName, const nlohmann::json& eventData);
    static void CustomEvent(std::string_view eventName);

    // How many times the build scene was loaded in this run (the build scene's controller counts it).
    static int& TotalGunPlayCount() { return _totalGunPlayCount.Get(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;
    void OnDestroy() override;
    void OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) override;

private:
    bool _survivor = false; // the one that lives across scene loads, not a duplicate

    static inline ClassWide<int> _totalGunPlayCount;
};
