// The simulator scene with the belt-fed machine gun on the bench, firing its whole belt of a hundred
// rounds in one burst, worked by touches as a player works it: the cost of one frame of game logic while
// every thrown-out case and every spent link falls as a body, and of one whole frame (logic and the
// off-screen drawing of headless runs).
#include "app/GameSetup.h"
#include "app/SimulatorStage.h"
#include "gun/BulletBelt.h"
#include "platform/Camera.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

constexpr float Frame = 1.f / 45.f;

class Range {
public:
    Range() {
        platform::EngineOptions options;
        options.dataFolder = _data.Path();
        options.fixedFrameTime = Frame;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        platform::UseSdlImageServices(*engine);
        SimulatorStage::ChooseGun("m249");
        engine->Scenes().LoadScene("Simulator");
        Frames(3);
    }

    // Charges the gun (back and home again: its handle does not spring) and holds the trigger down.
    void StartBurst() {
        Press("Body/ChargingHandle/Handle");
        Drag({-1.6f, 0.f}, 6);
        Drag({1.8f, 0.f}, 6);
        Lift();
        Frames(3);
        Press("Body/Trigger/Blade");
        Drag({-0.5f, 0.f}, 3);
    }

    int BulletsLeft() const {
        const BulletBelt* belt = Part("Body/Feed/Belt").GetComponent<BulletBelt>();
        if (!belt) throw std::runtime_error("the machine gun has no belt");
        return belt->CurrentBullets();
    }
    // Cases and links falling free at the scene's root.
    int Falling() const {
        int count = 0;
        engine->ForEachObject([&count](platform::SceneObject& object) {
            if (!object.Parent() &&
                (object.Name().starts_with("Cartridge") || object.Name().starts_with("Link")))
                ++count;
            return true;
        });
        return count;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step();
    }

    std::unique_ptr<platform::Engine> engine;

private:
    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = engine->Find("Gun_m249")->Find(path);
        if (!part) throw std::runtime_error("the machine gun has no " + std::string(path));
        return *part;
    }
    void Press(std::string_view path) {
        platform::SceneObject& part = Part(path);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        _finger = glm::vec2(platform::Camera::Main()->WorldToScreenPoint(
            part.Transform().TransformPoint(glm::vec3(centre, 0))));
        engine->Input().PressFinger(0, _finger);
        Frames(1);
    }
    void Drag(glm::vec2 units, int frames) {
        const platform::Camera& camera = *platform::Camera::Main();
        const float pixels = glm::length(glm::vec2(camera.WorldToScreenPoint({1, 0, 0})) -
                                         glm::vec2(camera.WorldToScreenPoint({0, 0, 0})));
        for (int i = 0; i < frames; ++i) {
            _finger += units * pixels / static_cast<float>(frames);
            engine->Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
    void Lift() {
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }

    platform::TemporaryFolder _data{"armory-forge-bench"};
    glm::vec2 _finger{0.f};
};

// One frame at a time from the first shot until the belt is empty and the last case and link have fallen
// out of sight; a new gun (untimed) for the next belt.
template <bool Draw>
void FrameFiringAFullBelt(benchmark::State& state) {
    auto range = std::make_unique<Range>();
    range->StartBurst();
    platform::OffscreenFrame frame({1280, 720});
    if (Draw) frame.Render(*range->engine);
    int mostFalling = 0;
    int frames = 0;
    for (auto _ : state) {
        range->engine->Step();
        if (Draw) benchmark::DoNotOptimize(frame.Render(*range->engine));
        ++frames;
        const int falling = range->Falling();
        mostFalling = std::max(mostFalling, falling);
        if (range->BulletsLeft() == 0 && falling == 0) {
            state.PauseTiming();
            range.reset(); // one engine at a time
            range = std::make_unique<Range>();
            range->StartBurst();
            state.ResumeTiming();
        }
    }
    state.counters["most_cases_and_links_falling"] = mostFalling;
    state.counters["frames"] = frames;
}
BENCHMARK_TEMPLATE(FrameFiringAFullBelt, false)
    ->Name("LogicFrameFiringAFullBelt")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameFiringAFullBelt, true)
    ->Name("WholeFrameFiringAFullBelt")
    ->Unit(benchmark::kMillisecond);

} // namespace
