// Frame cost of the simulator's touch layer: the input controller reading one dragging finger while 50
// parts listen with enabled detectors, one of them being dragged. Every new is counted so that the
// benchmark shows the drag allocates nothing per move.

#include "interaction/InputController.h"
#include "interaction/LinearInteractionDetector.h"
#include "platform/Camera.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::size_t allocations = 0;
}

// Kept out of line so that the compiler does not pair an inlined free with the new at each call site.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

constexpr int PartCount = 50;

// A simulator scene: camera, a gun with a row of 50 parts with colliders and, with the touch layer, the
// input controller and an enabled linear detector per part. The finger is down on the first part.
struct DragScene {
    platform::TemporaryFolder folder{"armory-forge-bench"};
    std::unique_ptr<platform::Engine> engine;
    InputController* controller = nullptr;
    std::vector<std::unique_ptr<LinearInteractionDetector>> detectors;
    float travelled = 0;
    glm::vec2 finger{640, 360};

    explicit DragScene(bool withTouchLayer) {
        platform::EngineOptions options;
        options.dataFolder = folder.Path();
        options.fixedFrameTime = 1.f / 45.f;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);

        platform::SceneObject& view = engine->CreateObject("Main Camera");
        view.SetTag("MainCamera");
        view.Transform().SetPosition({0, 0, -10});
        view.AddComponent<platform::Camera>();
        if (withTouchLayer) controller = &engine->CreateObject("Input").AddComponent<InputController>();
        platform::SceneObject& gun = engine->CreateObject("Gun");
        gun.Transform().SetEulerAngles({0, 0, 10});
        for (int i = 0; i < PartCount; ++i) {
            platform::SceneObject& part = engine->CreateObject("Part", &gun);
            part.Transform().SetLocalPosition({-6 + 0.25f * static_cast<float>(i), 0, 0});
            part.AddComponent<platform::BoxCollider2D>().SetSize({0.2f, 1});
            if (withTouchLayer) AddDetector(part);
        }
        engine->Step();
        // Down on the first part: from here on every frame is a move of the drag.
        finger = glm::vec2(platform::Camera::Main()->WorldToScreenPoint(gun.Child(0).Transform().Position()));
        engine->Input().PressFinger(0, finger);
        engine->Step();
    }

    void AddDetector(platform::SceneObject& part) {
        auto detector = std::make_unique<LinearInteractionDetector>(TransformDirection::Right, &part, nullptr,
                                                                    controller);
        detector->SetEnableInteraction(true);
        detector->DetectLinearMove.Subscribe([this](glm::vec3 move) { travelled += move.x; });
        detectors.push_back(std::move(detector));
    }

    // One frame in which the finger moves a few pixels back or forth along the part.
    void MoveFrame(int frame) {
        finger.x += frame % 2 ? -4.f : 4.f;
        engine->Input().MoveFinger(0, finger);
        engine->Step();
    }
};

void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations - before) /
                                                        static_cast<double>(state.iterations()));
}

// The same scene (camera, gun, 50 parts with colliders, a finger moving) without the touch layer: the
// baseline the controller and the detectors add to.
void BM_FrameWithoutTouchLayer(benchmark::State& state) {
    DragScene scene(false);
    int frame = 0;
    const std::size_t before = allocations;
    for (auto _ : state) scene.MoveFrame(frame++);
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameWithoutTouchLayer);

// A whole frame of the drag: input, controller update, the dragged part's detector, 49 idle listeners.
void BM_DragFrameWith50Detectors(benchmark::State& state) {
    DragScene scene(true);
    if (!scene.detectors.front()->IsInInteraction())
        state.SkipWithError("the drag did not start on the part");
    int frame = 0;
    const std::size_t before = allocations;
    for (auto _ : state) scene.MoveFrame(frame++);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(scene.travelled);
}
BENCHMARK(BM_DragFrameWith50Detectors);

// Just the move's way through the touch layer: the controller's Drag event to the dragged detector and
// its displacement.
void BM_DragMoveThroughDetector(benchmark::State& state) {
    DragScene scene(true);
    int frame = 0;
    const std::size_t before = allocations;
    for (auto _ : state) scene.controller->Drag().Raise(glm::vec2(frame++ % 2 ? -4.f : 4.f, 0.f));
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(scene.travelled);
}
BENCHMARK(BM_DragMoveThroughDetector);

// A whole touch on a part: press (the one point query and 50 listeners asked), release.
void BM_TouchStartAndEndWith50Detectors(benchmark::State& state) {
    DragScene scene(true);
    scene.engine->Input().ReleaseFinger(0);
    scene.engine->Step();
    const std::size_t before = allocations;
    for (auto _ : state) {
        scene.engine->Input().PressFinger(0, scene.finger);
        scene.engine->Step();
        scene.engine->Input().ReleaseFinger(0);
        scene.engine->Step();
    }
    state.counters["allocs/touch"] = benchmark::Counter(static_cast<double>(allocations - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TouchStartAndEndWith50Detectors);

} // namespace
