// The simulator scene with the belt-fed machine gun on the bench, firing its whole belt of a hundred
// rounds in one burst, worked by touches as a player works it: the cost of one frame of game logic while
// every thrown-out case and every spent link falls as a body, and of one whole frame (logic and the
// off-screen drawing of headless runs).
#include "GunRange.h"
#include "gun/BulletBelt.h"
#include "platform/Engine.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

class Range : public GunRange {
public:
    Range() : GunRange("m249") {
        PutOnBench();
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
    int Falling() const { return Loose({"Cartridge", "Link"}); }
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
