// The shooting range's busiest level with a target at every spawn point (health targets with their bars,
// walkers on their tracks): the cost of one frame of game logic, and of one whole frame with the
// off-screen drawing of headless runs.
#include "app/GameManager.h"
#include "app/GameSetup.h"
#include "missions/LevelManager.h"
#include "missions/TragetManagerScript.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

class BusyRange {
public:
    BusyRange() {
        platform::EngineOptions options;
        options.dataFolder = _data.Path();
        options.fixedFrameTime = 1.f / 45.f;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        platform::UseSdlImageServices(*engine);
        engine->Scenes().LoadScene("ShootingRange");
        GameManager& manager = *GameManager::Instance();
        const auto group = manager.LevelGroups().back();
        manager.SetCurrentLevelGroup(group);
        manager.SetCurrentLevel(group->_levels.back());
        Frames(3);
        TragetManagerScript* rig = TragetManagerScript::Instance();
        if (!rig) throw std::runtime_error("the range has no target rig");
        // Waves as large as the free points allow, until the rig's rules fill no more: the last free fixed
        // point is only ever given to a walker, so one may stay free once the walkers are all out.
        rig->maxTragetsAtATime = 1000;
        for (int wave = 0; wave < 50; ++wave) rig->InstiateTraget();
        if (rig->FreeSimpleCount() > 1 || rig->FreeMoveCount() > 0)
            throw std::runtime_error("the rig stayed half empty");
        targets = rig->currentTragetCount;
        freePoints = static_cast<int>(rig->FreeSimpleCount() + rig->FreeMoveCount());
        Frames(45); // risen, walking
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step();
    }
    // Keeps the mission running however long the benchmark takes.
    void HoldTheClock() const { LevelManager::Instance()->timer = 60; }

    platform::TemporaryFolder _data{"armory-forge-range-bench"};
    std::unique_ptr<platform::Engine> engine;
    int targets = 0;
    int freePoints = 0;
};

template <bool Draw>
void FrameOfABusyLevel(benchmark::State& state) {
    BusyRange range;
    platform::OffscreenFrame frame({1280, 720});
    if (Draw) frame.Render(*range.engine);
    for (auto _ : state) {
        range.engine->Step();
        if (Draw) benchmark::DoNotOptimize(frame.Render(*range.engine));
        state.PauseTiming();
        range.HoldTheClock();
        state.ResumeTiming();
    }
    state.counters["targets"] = range.targets;
    state.counters["free_points"] = range.freePoints;
}
BENCHMARK_TEMPLATE(FrameOfABusyLevel, false)->Name("LogicFrameOfABusyLevel")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameOfABusyLevel, true)->Name("WholeFrameOfABusyLevel")->Unit(benchmark::kMicrosecond);

} // namespace
