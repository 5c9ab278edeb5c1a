// The engine core's own costs: a frame of many updating objects, routine bookkeeping, destroying many
// siblings one by one, and building object templates (a small one and the real rifle).
#include "app/GameSetup.h"
#include "platform/Component.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using platform::Engine;
using platform::Ref;
using platform::Routine;
using platform::SceneObject;

// Moves its object in world space each frame, as dragged or animated parts do.
class Drifter : public platform::Component {
protected:
    void Update() override {
        platform::Transform& transform = Transform();
        transform.SetPosition(transform.Position() + glm::vec3(0.01f, 0.f, 0.f));
    }
};

class Part : public platform::Component {
public:
    Ref<SceneObject> pivot;
};

class Gun : public platform::Component {
public:
    Ref<Part> trigger;
    Ref<Part> bolt;
    Ref<SceneObject> muzzle;
    std::vector<Ref<SceneObject>> sights;
    float speed = 0;
};

// An engine of its own for each benchmark, on a throw-away data folder.
struct BenchEngine {
    platform::TemporaryFolder data{"armory-forge-bench"};
    std::unique_ptr<Engine> engine;

    BenchEngine() {
        platform::EngineOptions options;
        options.dataFolder = data.Path();
        options.fixedFrameTime = 1.f / 45.f;
        options.echoLog = false;
        engine = std::make_unique<Engine>(options);
        engine->Registry().Register<Part>("BenchPart", [](Part& part, platform::FieldReader& fields) {
            fields.Read("pivot", part.pivot);
        });
        engine->Registry().Register<Gun>("BenchGun", [](Gun& gun, platform::FieldReader& fields) {
            fields.Read("trigger", gun.trigger);
            fields.Read("bolt", gun.bolt);
            fields.Read("muzzle", gun.muzzle);
            fields.Read("sights", gun.sights);
            fields.Read("speed", gun.speed);
        });
    }
};

// 1,000 objects, each with one updating component: 100 rigs of a root, 3 parts and 6 sub-parts, turned and
// scaled so that world positions go through their parents.
void BM_FrameOf1000UpdatingObjects(benchmark::State& state) {
    BenchEngine bench;
    Engine& engine = *bench.engine;
    for (int rig = 0; rig < 100; ++rig) {
        SceneObject& root = engine.CreateObject("Rig");
        root.Transform().SetLocalEulerAngles({0, 0, static_cast<float>(rig)});
        root.AddComponent<Drifter>();
        for (int part = 0; part < 3; ++part) {
            SceneObject& child = engine.CreateObject("Part", &root);
            child.Transform().SetLocalPosition({1, 0, 0});
            child.Transform().SetLocalScale(glm::vec3(0.5f));
            child.AddComponent<Drifter>();
            for (int sub = 0; sub < 2; ++sub) {
                SceneObject& grandchild = engine.CreateObject("SubPart", &child);
                grandchild.Transform().SetLocalEulerAngles({0, 30, 0});
                grandchild.AddComponent<Drifter>();
            }
        }
    }
    engine.Step(); // the Start calls
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

Routine WaitOneFrame() { co_await platform::NextFrame{}; }

// Starts 10,000 routines that each wait one frame, and runs the frame in which they all finish.
void BM_Start10000RoutinesAndFinishThem(benchmark::State& state) {
    BenchEngine bench;
    Engine& engine = *bench.engine;
    Part& owner = engine.CreateObject("Owner").AddComponent<Part>();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) owner.StartRoutine(WaitOneFrame());
        engine.Step();
    }
    if (engine.Routines().RunningCount() != 0) state.SkipWithError("routines were left running");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Start10000RoutinesAndFinishThem)->Unit(benchmark::kMicrosecond);

constexpr const char* SmallGun = R"({
  "name": "Pistol",
  "components": [{ "type": "BenchGun", "trigger": "@Frame/Trigger:BenchPart", "bolt": "@Slide/Bolt:BenchPart",
                   "muzzle": "@Slide/Barrel/Muzzle", "sights": ["@Slide/FrontSight", "@Slide/RearSight"],
                   "speed": 1.5 }],
  "children": [
    { "name": "Frame", "transform": { "position": [0, -0.2, 0] }, "children": [
        { "name": "Trigger", "transform": { "position": [0.1, -0.1], "rotation": 10 },
          "components": [{ "type": "BenchPart", "pivot": "@" }] },
        { "name": "Magazine", "transform": { "position": [-0.1, -0.4] } } ] },
    { "name": "Slide", "transform": { "position": [0, 0.1, 0] }, "children": [
        { "name": "Bolt", "components": [{ "type": "BenchPart", "pivot": "@Slide" }] },
        { "name": "Barrel", "children": [{ "name": "Muzzle", "transform": { "position": [0.6, 0] } }] },
        { "name": "FrontSight", "transform": { "position": [0.5, 0.1] } },
        { "name": "RearSight", "transform": { "position": [-0.3, 0.1] } } ] }
  ]
})";

// Builds a 10-object template with a few components and references, then destroys it again.
void BM_InstantiateSmallTemplate(benchmark::State& state) {
    BenchEngine bench;
    Engine& engine = *bench.engine;
    const platform::ObjectTemplate gun{std::make_shared<const nlohmann::json>(nlohmann::json::parse(SmallGun)),
                                       "bench/pistol.json", ""};
    for (auto _ : state) {
        SceneObject& built = engine.Instantiate(gun);
        benchmark::DoNotOptimize(&built);
        engine.Destroy(built);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateSmallTemplate)->Unit(benchmark::kMicrosecond);

// Creates N siblings under one parent, each with a component, then destroys them one at a time between
// frames, first to last, as a range or builder clears what it made.
void BM_DestroySiblingsOneByOne(benchmark::State& state) {
    BenchEngine bench;
    Engine& engine = *bench.engine;
    const auto count = static_cast<std::size_t>(state.range(0));
    SceneObject& parent = engine.CreateObject("Parent");
    std::vector<SceneObject*> siblings(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& sibling : siblings) {
            sibling = &engine.CreateObject("Sibling", &parent);
            sibling->AddComponent<Part>();
        }
        state.ResumeTiming();
        for (SceneObject* sibling : siblings) engine.Destroy(*sibling);
        if (parent.ChildCount() != 0) state.SkipWithError("siblings were left behind");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroySiblingsOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Builds the real rifle (74 objects with their components and references) and destroys it again; with
// range(0) == 1 each build is a first one, from the JSON, making the rifle's plan afresh.
void BM_InstantiateRifleTemplate(benchmark::State& state) {
    platform::TemporaryFolder data{"armory-forge-bench"};
    platform::EngineOptions options;
    options.dataFolder = data.Path();
    options.fixedFrameTime = 1.f / 45.f;
    options.echoLog = false;
    Engine engine(options);
    RegisterGame(engine);
    engine.Step();
    for (auto _ : state) {
        SceneObject& built = engine.Instantiate("guns/Ak47.json");
        benchmark::DoNotOptimize(&built);
        engine.Destroy(built);
        // The physics world forgets destroyed bodies when it steps, as it does every frame of the game.
        state.PauseTiming();
        engine.Step();
        if (state.range(0) == 1) engine.Plans().Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateRifleTemplate)->ArgName("firstBuild")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
