#pragma once

#include "../services/AdsTestScene.h"
#include "app/ShowHidable.h"
#include "menu/DailyRewadManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/DailyRewardTileUI.h"
#include "menu/RewardWeek.h"
#include "persistence/ResourceManager.h"
#include "platform/services/OfflineLocalNotifications.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "services/NotificationManager.h"

#include <chrono>
#include <optional>
#include <source_location>

// A reward the test goes on with must be there.
inline DailyReward Value(const std::optional<DailyReward>& reward,
                         std::source_location where = std::source_location::current()) {
    if (!reward) FailMissing(where);
    return *reward;
}

// A noon on the device's calendar.
inline std::chrono::system_clock::time_point LocalNoon(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours(12);
}

// The game on a given local day: the ad manager, the resource manager from content (with its reward sets),
// the reminders, and the daily-reward panel on a canvas. Rewarded videos are ready 6 s after a start.
class DailyRewardTest : public AdsTest {
protected:
    // `localNow` on the device's clock; RestartOn starts a fresh engine on the same data folder.
    void StartOn(std::chrono::system_clock::time_point localNow,
                 nlohmann::json settings = nlohmann::json::object()) {
        StartGame(std::move(settings), localNow - LocalOffset);
        engine->Instantiate("managers/ResourceManager.json");
        notifications = &engine->CreateObject("Notifications").AddComponent<NotificationManager>();
        ads->Init();
        StepSeconds(6);
    }
    void RestartOn(std::chrono::system_clock::time_point localNow,
                   nlohmann::json settings = nlohmann::json::object()) {
        Restart();
        StartOn(localNow, std::move(settings));
    }

    // The panel, shown and set up as the menu shows it.
    DailyRewardPanel& OpenPanel() {
        auto& canvas = engine->CreateObject("Canvas").AddComponent<platform::UiCanvas>();
        panel = &Need(engine->Instantiate("ui/DailyRewardPanel.json", &canvas.Object())
                          .GetComponent<DailyRewardPanel>());
        panel->Show(true, {});
        StepSeconds(0.5f);
        return *panel;
    }
    DailyRewardTileUI& Tile(int day) {
        return Need(panel->TileList().at(static_cast<std::size_t>(day - 1)).Get());
    }
    int Amount(int day) { return Value(DailyRewadManager::GetDailyRewardForDay(day)).Amount(); }
    std::size_t RewardReminders() {
        std::size_t count = 0;
        for (const auto& pending : services->OfflineNotifications().Pending())
            count += pending["channel"] == NotificationManager::CHANNEL_DAILY_REWARD;
        return count;
    }
    bool CollectEnabled() { return Need(panel->CollectBtn()).Interactable(); }

    NotificationManager* notifications = nullptr;
    DailyRewardPanel* panel = nullptr;
};
