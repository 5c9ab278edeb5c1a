// The shooting range's busiest level with a target at every spawn point (health targets with their bars,
// walkers on their tracks) and the rifle firing at the mountains all the while, so that the walls carry as
// many bullet holes as the game keeps: the cost of one frame of game logic, and of one whole frame with the
// off-screen drawing of headless runs.
#include "app/GameManager.h"
#include "app/GameSetup.h"
#include "missions/LevelManager.h"
#include "missions/SniperScript.h"
#include "missions/TragetManagerScript.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Physics3D.h"
#include "platform/SceneManager.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <vector>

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
        mission = LevelManager::Instance();
        if (!mission) throw std::runtime_error("the range has no mission");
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

        rifle = SniperScript::Instance();
        if (!rifle) throw std::runtime_error("the range has no rifle");
        // Points on the mountains above the targets, where a shot makes a hole and kills nobody.
        const float depth = rifle->Object().Transform().Position().z;
        for (float y = 6; y <= 14; y += 2)
            for (float x = -12; x <= 12; x += 1.5f) {
                const auto hit = engine->Physics3D().Raycast({x, y, depth}, {0, 0, 1});
                if (hit && hit->Object().CompareTag("Wall")) wallPoints.emplace_back(x, y);
            }
        if (wallPoints.size() < SniperScript::MaxHoles)
            throw std::runtime_error("too few points on the walls");
        // The walls as full of holes as the game keeps them, shot by shot as fast as the recoil allows.
        for (std::size_t shot = 0; shot < SniperScript::MaxHoles; ++shot) {
            for (int frame = 0; frame < 45 && !rifle->isShootAvaliable; ++frame) Frames(1);
            Fire();
        }
        Frames(10); // the last bullets' flight
        if (Holes() != static_cast<int>(SniperScript::MaxHoles))
            throw std::runtime_error("the walls did not fill with holes");
    }

    // One shot at the next point on the walls, with rounds enough never to reload or run dry.
    void Fire() {
        const glm::vec2 at = wallPoints[nextPoint++ % wallPoints.size()];
        platform::Transform& aim = rifle->Object().Transform();
        aim.SetPosition({at, aim.Position().z});
        rifle->currentBulletsInRound = rifle->bulletsPerRound;
        rifle->avaliableBullets = rifle->bulletsPerRound;
        rifle->Shoot();
    }
    // Fires again as soon as the recoil lets it: the holes never run out.
    void KeepFiring() {
        if (rifle->isShootAvaliable) Fire();
    }
    int Holes() const {
        int holes = 0;
        engine->ForEachActiveObject([&](platform::SceneObject& object) {
            if (object.Name() == "BulletHole") ++holes;
            return true;
        });
        return holes;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step();
    }
    // Keeps the mission running however long the benchmark takes.
    void HoldTheClock() const { mission->timer = 60; }

    platform::TemporaryFolder _data{"armory-forge-range-bench"};
    std::unique_ptr<platform::Engine> engine;
    LevelManager* mission = nullptr;
    SniperScript* rifle = nullptr;
    std::vector<glm::vec2> wallPoints;
    std::size_t nextPoint = 0;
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
        range.KeepFiring();
        state.ResumeTiming();
    }
    state.counters["targets"] = range.targets;
    state.counters["free_points"] = range.freePoints;
    state.counters["holes"] = range.Holes();
}
BENCHMARK_TEMPLATE(FrameOfABusyLevel, false)->Name("LogicFrameOfABusyLevel")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameOfABusyLevel, true)->Name("WholeFrameOfABusyLevel")->Unit(benchmark::kMicrosecond);

} // namespace
