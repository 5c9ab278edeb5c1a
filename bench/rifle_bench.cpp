// The simulator scene with the real rifle during continuous fire of a full magazine, worked by touches as
// a player works it: the cost of one frame of game logic with every ejected case flying, of one whole frame
// (logic and the off-screen drawing of headless runs), and of drawing one frame of the idle rifle.
#include "GunRange.h"
#include "gun/Magazine.h"
#include "platform/Engine.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

// The rifle the simulator opens with.
class Simulator : public GunRange {
public:
    Simulator() : GunRange("ak47") {
        OpenSimulator();
        Frames(3);
    }

    // Racks the rifle, sets it to automatic and holds the trigger down.
    void StartBurst() {
        Press("Body/BoltHandle/Carrier");
        Drag({-2.5f, 0.f}, 6);
        Lift();
        Frames(20);
        for (int tap = 0; tap < 2; ++tap) { // single fire, up to safe, down to automatic
            Press("Body/Selector/Lever");
            Lift();
            Frames(15);
        }
        Press("Body/Trigger/Blade");
        Drag({-0.6f, 0.f}, 3);
    }

    int BulletsLeft() const {
        const Magazine* magazine = Part("Body/MagazineWell/Handle/Magazine").GetComponent<Magazine>();
        if (!magazine) throw std::runtime_error("the rifle has no magazine");
        return magazine->CurrentBullets();
    }
    int FlyingCases() const { return Loose({"Cartridge"}); }
};

// One frame at a time from the first shot until the magazine is empty and the last case has landed out
// of sight; a new rifle (untimed) for the next magazine.
template <bool Draw>
void FrameDuringContinuousFire(benchmark::State& state) {
    auto simulator = std::make_unique<Simulator>();
    simulator->StartBurst();
    platform::OffscreenFrame frame({1280, 720});
    if (Draw) frame.Render(*simulator->engine);
    int mostCases = 0;
    int frames = 0;
    int idleFrames = 0;
    for (auto _ : state) {
        simulator->engine->Step();
        if (Draw) benchmark::DoNotOptimize(frame.Render(*simulator->engine));
        ++frames;
        const int cases = simulator->FlyingCases();
        mostCases = std::max(mostCases, cases);
        idleFrames = simulator->BulletsLeft() == 0 && cases == 0 ? idleFrames + 1 : 0;
        if (idleFrames > 0) {
            state.PauseTiming();
            simulator.reset(); // one engine at a time
            simulator = std::make_unique<Simulator>();
            simulator->StartBurst();
            state.ResumeTiming();
        }
    }
    state.counters["most_cases_in_flight"] = mostCases;
    state.counters["frames"] = frames;
}
BENCHMARK_TEMPLATE(FrameDuringContinuousFire, false)
    ->Name("LogicFrameDuringContinuousFire")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameDuringContinuousFire, true)
    ->Name("WholeFrameDuringContinuousFire")
    ->Unit(benchmark::kMillisecond);

void DrawIdleRifleOffscreen(benchmark::State& state) {
    Simulator simulator;
    platform::OffscreenFrame frame({1280, 720});
    frame.Render(*simulator.engine); // patterns baked and textures copied once, as after the first frame
    for (auto _ : state) benchmark::DoNotOptimize(frame.Render(*simulator.engine));
    state.counters["triangles"] = static_cast<double>(frame.LastFrame().triangles);
}
BENCHMARK(DrawIdleRifleOffscreen)->Unit(benchmark::kMillisecond);

} // namespace
