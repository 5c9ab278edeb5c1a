// The shooting range's costs: a shot's ray cast through a busy range (120 targets of a head and a body
// collider, a third of them moving every frame, and a wall), and one frame of the perspective test range
// seen through the scope, drawn off-screen as headless frames are.
#include "app/GameSetup.h"
#include "platform/Collider3D.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Physics3D.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both benchmarks declare the temporary folder before the engine they get from here, so the engine
// is destroyed first, while its data folder still exists.
std::unique_ptr<platform::Engine> MakeEngine(platform::TemporaryFolder& data) {
    platform::EngineOptions options;
    options.dataFolder = data.Path();
    options.fixedFrameTime = 1.f / 45.f;
    options.echoLog = false;
    auto engine = std::make_unique<platform::Engine>(options);
    RegisterGame(*engine);
    return engine;
}

// The engine is never stepped in this benchmark: a timed pass is 40 target moves and one ray cast,
// with no frame of game logic.
void BM_ShotThroughABusyRange(benchmark::State& state) {
    platform::TemporaryFolder data{"armory-forge-bench"};
    auto engine = MakeEngine(data);
    auto& wall = engine->CreateObject("Wall").AddComponent<platform::BoxCollider>();
    wall.SetSize({200, 20, 0.4f});
    // Behind the last row of targets (z 120) and across the path of each ray, so a shot that
    // passes between the bodies still meets a collider.
    wall.Transform().SetPosition({0, 5, 150});
    std::vector<platform::SceneObject*> targets;
    for (int i = 0; i < 120; ++i) {
        platform::SceneObject& target = engine->CreateObject("Target" + std::to_string(i));
        // Twenty columns 3 apart and six rows 20 apart; the integer division picks the row. Target
        // 47 is in column 7, row 2: x = 21 - 30 = -9, z = 20 + 40 = 60.
        target.Transform().SetPosition(
            {static_cast<float>(i % 20) * 3 - 30, 0, 20 + static_cast<float>(i / 20) * 20});
        platform::SceneObject& head = engine->CreateObject("Head", &target);
        head.Transform().SetLocalPosition({0, 1.6f, 0});
        head.AddComponent<platform::SphereCollider>().SetRadius(0.14f);
        platform::SceneObject& body = engine->CreateObject("Body", &target);
        body.Transform().SetLocalPosition({0, 1, 0});
        body.AddComponent<platform::BoxCollider>().SetSize({0.7f, 1, 0.1f});
        targets.push_back(&target);
    }
    float t = 0;
    int hits = 0;
    for (auto _ : state) {
        t += 1.f / 45.f;
        for (std::size_t i = 0; i < targets.size(); i += 3) {
            glm::vec3 at = targets[i]->Transform().Position();
            // The steps add up to a swing, not a drift: 0.05 a pass at 45 passes per unit of t
            // keeps a target within about 4.5 of its start.
            at.x += 0.05f * std::sin(t + static_cast<float>(i));
            targets[i]->Transform().SetPosition(at);
        }
        // At height 1.2 the ray crosses the bodies (0.5 to 1.5) and passes under the heads, whose
        // lowest point is 1.46.
        const auto hit = engine->Physics3D().Raycast({std::sin(t) * 20, 1.2f, 0}, {0, 0, 1});
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShotThroughABusyRange)->Unit(benchmark::kMicrosecond);

void BM_DrawTheRangeThroughTheScope(benchmark::State& state) {
    platform::TemporaryFolder data{"armory-forge-bench"};
    auto engine = MakeEngine(data);
    engine->Scenes().LoadScene("ScopeRange");
    // Untimed, so the scene's first step stays out of the measurement; the first Render does not.
    engine->Step();
    platform::OffscreenFrame frame;
    frame.SetReuse(false);
    for (auto _ : state) {
        engine->Step();
        benchmark::DoNotOptimize(frame.Render(*engine));
    }
    // Taken from the last frame drawn, not averaged over the run.
    state.counters["triangles"] = static_cast<double>(frame.LastFrame().triangles);
}
BENCHMARK(BM_DrawTheRangeThroughTheScope)->Unit(benchmark::kMillisecond);

} // namespace
