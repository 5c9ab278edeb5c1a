#pragma once

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "core/MainThreadDispatcher.h"
#include "persistence/PrefManager.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/OfflineAdMediation.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/TestAdScreen.h"
#include "services/AdsManager.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

// A game with the ad manager, the shared overlays and the offline ad services as a test sets them, on a
// calendar the test controls (UTC, local time 2 hours ahead).
class AdsTest : public EngineTest {
protected:
    static constexpr auto LocalOffset = std::chrono::hours(2);
    static std::chrono::system_clock::time_point Start() {
        return std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours(10);
    }

    // Fresh services and a fresh manager; `now` on the calendar.
    void StartGame(nlohmann::json settings = nlohmann::json::object(),
                   std::chrono::system_clock::time_point now = Start()) {
        engine->Clock().SetCalendar(now, LocalOffset);
        if (!settings.contains("adNetwork")) settings["adNetwork"] = nlohmann::json::object();
        settings["adNetwork"].emplace("loadSeconds", 0.1);
        settings["adNetwork"].emplace("initializeSeconds", 0.1);
        settings["adNetwork"].emplace("rewardedWatchSeconds", 1.0);
        settings["adNetwork"].emplace("closeAfterSeconds", 0.5);
        services =
            &platform::OutsideServices::Install(*engine, platform::ServiceSettings::Parse(settings, "test"));
        for (const char* scene : {"MainMenu", "Build", "LevelChooser", "ShootingRange"})
            engine->Scenes().Register(scene, [](platform::TemplateBuild&) {});
        engine->CreateObject("Dispatcher").AddComponent<MainThreadDispatcher>();
        engine->Instantiate("ui/SimulatorHud.json");
        ads = &engine->CreateObject("Ads").AddComponent<AdsManager>();
    }
    void RestartGame(nlohmann::json settings, std::chrono::system_clock::time_point now) {
        Restart();
        StartGame(std::move(settings), now);
    }

    platform::OfflineAdNetwork& Network() { return services->OfflineAds(); }
    // The ad units the network was asked for, of one format, in order.
    std::vector<std::string> Loads(platform::AdFormat format) {
        std::vector<std::string> units;
        for (const auto& load : Network().Loads())
            if (load.format == format) units.push_back(load.adUnitId);
        return units;
    }
    std::vector<std::string> Units(platform::AdFormat format) {
        std::vector<std::string> units;
        for (const auto& tier : ads->Tiers(format)) units.push_back(tier.AdUnitID);
        return units;
    }
    // Whatever test ad is on the screen, closed as soon as it offers its close button.
    void WatchToTheEnd(bool expectAd = true) {
        for (int i = 0; i < 100; ++i) {
            platform::TestAdScreen* screen = Network().Showing();
            if (!screen) screen = services->OfflineMediation().Showing();
            if (screen && screen->CloseOffered()) {
                screen->Close();
                Step(3);
                return;
            }
            Step();
        }
        if (expectAd) ADD_FAILURE() << "no test ad offered its close button";
    }
    bool OverlayActive() {
        auto* panel = Need(SharedUIManager::Instance()).ShowingAdsPanel();
        return panel && panel->ActiveSelf();
    }
    // The answers a request got.
    // The answers a request got, each checked to arrive on the main thread.
    std::function<void(bool)> Collect(std::vector<bool>& answers) {
        return [&answers, main = mainThread](bool answer) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            answers.push_back(answer);
        };
    }
    const std::thread::id mainThread = std::this_thread::get_id();

    platform::OutsideServices* services = nullptr;
    AdsManager* ads = nullptr;
};
