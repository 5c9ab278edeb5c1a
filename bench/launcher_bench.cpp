// The simulator scene with the real rocket launcher, worked by touches as a player works it: the cost of
// one frame of game logic, and of one whole frame (logic and the off-screen drawing of headless runs),
// from the launch until the round is gone, with its smoke trail, the back blast and the barrel smoke.
#include "GunRange.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneObject.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

class Range : public GunRange {
public:
    Range() : GunRange("rpg") {
        PutOnBench();
        Seconds(1.6f);
    }

    // Builds a round from the stick and the warhead, cocks the hammer and pulls the trigger.
    void LoadAndLaunch() {
        for (const char* touch : {"Body/StickHolder", "Body/RocketHolder", "Body/RocketHolder",
                                  "Body/StickHolder", "Body/Hammer/Spur"}) {
            Press(touch);
            Lift();
            Seconds(1.6f);
        }
        Press("Body/Trigger/Blade");
        Drag({-0.4f, 0.f}, 3);
        Lift();
    }
    // A round flying (the launch lights its motor and trail).
    bool RoundInFlight() const {
        bool flying = false;
        engine->ForEachObject([&flying](platform::SceneObject& object) {
            if (!object.Parent() && object.Name().starts_with("Rocket")) flying = true;
            return !flying;
        });
        return flying;
    }
    std::size_t Particles() const {
        std::size_t count = 0;
        engine->ForEachObject([&count](platform::SceneObject& object) {
            for (const auto* effect : object.GetComponents<platform::ParticleEffect>())
                count += effect->Particles().size();
            return true;
        });
        return count;
    }
};

// One frame at a time while a round is in flight; the next round is built and launched untimed.
template <bool Draw>
void FrameDuringLaunch(benchmark::State& state) {
    Range range;
    range.LoadAndLaunch();
    platform::OffscreenFrame frame({1280, 720});
    if (Draw) frame.Render(*range.engine);
    std::size_t mostParticles = 0;
    int frames = 0;
    for (auto _ : state) {
        range.engine->Step();
        if (Draw) benchmark::DoNotOptimize(frame.Render(*range.engine));
        ++frames;
        mostParticles = std::max(mostParticles, range.Particles());
        if (!range.RoundInFlight()) {
            state.PauseTiming();
            range.LoadAndLaunch();
            state.ResumeTiming();
        }
    }
    state.counters["most_particles"] = static_cast<double>(mostParticles);
    state.counters["frames"] = frames;
}
BENCHMARK_TEMPLATE(FrameDuringLaunch, false)->Name("LogicFrameDuringLaunch")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameDuringLaunch, true)->Name("WholeFrameDuringLaunch")->Unit(benchmark::kMillisecond);

} // namespace
