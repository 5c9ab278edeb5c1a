// The cold start: a fresh engine and data folder to the first frame of the start scene, and on through the
// start-up (consent, ads, the paced load into the main menu) until Continue is offered and tapped, and the
// menu answers touches with the first gun's preview up. The
// frames step with the game's fixed frame time, so the measured time is the game's own work; in a window
// the panel's designed wait (0.98 x 7 s of game time) comes on top of nothing but the part of this work
// that overruns a frame.
#include "app/GameSetup.h"
#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr float FrameTime = 1.f / 45.f;

struct Game {
    platform::TemporaryFolder data{"armory-forge-bench"};
    std::unique_ptr<platform::Engine> engine;

    Game() {
        platform::EngineOptions options;
        options.dataFolder = data.Path();
        options.fixedFrameTime = FrameTime;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        platform::OutsideServices::Install(*engine, platform::OutsideServices::ContentSettings(*engine));
        engine->Scenes().LoadScene(StartSceneName);
    }

    platform::SceneObject* Continue() {
        SharedUIManager* ui = SharedUIManager::Instance();
        LoadingPanel* panel = ui ? ui->LoadingPanel() : nullptr;
        platform::SceneObject* button = panel ? panel->Object().Find("Continue") : nullptr;
        return button && button->ActiveInHierarchy() ? button : nullptr;
    }
};

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        game.engine->Step();
        benchmark::DoNotOptimize(game.engine.get());
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_StartUpThroughContinue(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        Game game;
        frames = 0;
        while (!game.Continue() && frames < 45 * 30) {
            game.engine->Step();
            ++frames;
        }
        if (platform::SceneObject* button = game.Continue()) {
            button->GetComponent<platform::Button>()->Press();
            game.engine->Step();
        } else {
            state.SkipWithError("Continue never came");
        }
    }
    state.counters["frames"] = frames;
    state.counters["gameSeconds"] = frames * FrameTime;
}
BENCHMARK(BM_StartUpThroughContinue)->Unit(benchmark::kMillisecond);

// Until the menu is interactive: the panel gone and the selected gun's preview built.
void BM_StartUpToInteractiveMenu(benchmark::State& state) {
    constexpr float DesignedSeconds = 0.98f * 7;
    int toContinue = 0;
    int toMenu = 0;
    int toCalendar = 0;
    for (auto _ : state) {
        Game game;
        toContinue = 0;
        while (!game.Continue() && toContinue < 45 * 30) {
            game.engine->Step();
            ++toContinue;
        }
        platform::SceneObject* button = game.Continue();
        if (!button) {
            state.SkipWithError("Continue never came");
            break;
        }
        button->GetComponent<platform::Button>()->Press();
        const auto ready = [] {
            const GunSelection::UIManager* ui = GunSelection::UIManager::Instance();
            const GunSelectionPanel* panel = ui ? ui->GunSelectionPanel() : nullptr;
            const GunTileUI* tile = panel ? panel->CurrentTile() : nullptr;
            const SharedUIManager* shared = SharedUIManager::Instance();
            const LoadingPanel* loading = shared ? shared->LoadingPanel() : nullptr;
            return tile && tile->Gun() && (!loading || !loading->Object().ActiveInHierarchy());
        };
        // A first start opens the reward calendar over the menu; it takes touches once it has come fully in.
        const auto calendarSettled = [] {
            const GunSelection::UIManager* ui = GunSelection::UIManager::Instance();
            const DailyRewardPanel* calendar = ui ? ui->DailyRewardPanel() : nullptr;
            return !calendar || !calendar->Showing() || calendar->CurrentShowState() == ShowState::Show;
        };
        toMenu = toContinue;
        while (!ready() && toMenu < toContinue + 45 * 5) {
            game.engine->Step();
            ++toMenu;
        }
        if (!ready()) state.SkipWithError("the menu never became interactive");
        toCalendar = toMenu;
        while (!calendarSettled() && toCalendar < toMenu + 45 * 5) {
            game.engine->Step();
            ++toCalendar;
        }
    }
    state.counters["framesToContinue"] = toContinue;
    state.counters["gameSecondsToMenu"] = toMenu * FrameTime;
    state.counters["beyondDesignedSeconds"] = toMenu * FrameTime - DesignedSeconds;
    state.counters["gameSecondsToCalendarIn"] = toCalendar * FrameTime;
}
BENCHMARK(BM_StartUpToInteractiveMenu)->Unit(benchmark::kMillisecond);

} // namespace
