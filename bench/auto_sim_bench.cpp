// The auto simulation of a full magazine, headless and as fast as the machine steps frames: the rifle's
// scripts rack it, set it to automatic and hold the trigger with a scripted finger until the magazine is
// empty and the action has come to rest. times_real_time is how many seconds of the game's own (real,
// unscaled) time pass per second of the machine's: the goal is at least 1,000.
#include "GunRange.h"
#include "gun/Gun.h"
#include "gun/Magazine.h"
#include "gun/SafetySwitch.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "simulation/GunAutoSimulator.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

class AutoRifle : public GunRange {
public:
    AutoRifle() : GunRange("ak47") {
        PutOnBench();
        Frames(3);
        // Looked up once: the loop measures the simulation, not a search of the scene for its parts.
        _simulator = &FindSimulator();
        _rifle = &FindRifle();
        _magazine = Part("Body/MagazineWell/Handle/Magazine").GetComponent<Magazine>();
        if (!_magazine) throw std::runtime_error("the rifle has no magazine");
        // Racked and on automatic by the scripts, as the panel's Load and Mode buttons do.
        Settle();
        Simulator().Load();
        Settle();
        for (int tap = 0;
             tap < 3 && Rifle().SafetySwitch()->CurrentSafetyMode() != SafetySwitch::SafetyMode::Continues;
             ++tap) {
            Simulator().Switch();
            Seconds(0.5f);
            Settle();
        }
        if (Rifle().SafetySwitch()->CurrentSafetyMode() != SafetySwitch::SafetyMode::Continues)
            throw std::runtime_error("the rifle did not go to automatic");
    }

    GunAutoSimulator& Simulator() const { return *_simulator; }
    ::Gun& Rifle() const { return *_rifle; }
    int BulletsLeft() const { return _magazine->CurrentBullets(); }
    bool AtRest() const { return !Simulator().Busy() && !Rifle().IsInTransition(); }
    void Settle() {
        for (int frame = 0; frame < 600 && !AtRest(); ++frame) Frames(1);
    }

private:
    GunAutoSimulator& FindSimulator() const {
        auto* simulator = engine->Find("Gun_ak47")->GetComponent<GunAutoSimulator>();
        if (!simulator) throw std::runtime_error("the rifle has no auto simulator");
        return *simulator;
    }
    ::Gun& FindRifle() const { return *engine->Find("Gun_ak47")->GetComponent<::Gun>(); }

    // The rifle stays on the bench and keeps its magazine in for the whole run.
    platform::Ref<GunAutoSimulator> _simulator;
    platform::Ref<::Gun> _rifle;
    platform::Ref<Magazine> _magazine;
};

// One iteration: a full magazine fired on automatic by the held Fire script, frame by frame until the
// magazine is empty and the bolt stands open at rest.
void AutoSimulationOfAFullMagazine(benchmark::State& state) {
    double simulated = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rifle = std::make_unique<AutoRifle>();
        const double start = rifle->engine->Clock().RealTime();
        state.ResumeTiming();

        rifle->Simulator().TriggerStart();
        while (rifle->BulletsLeft() > 0 && frames < 1'000'000) {
            rifle->engine->Step();
            ++frames;
        }
        rifle->Simulator().TriggerEnd();
        for (int frame = 0; frame < 600 && !rifle->AtRest(); ++frame) {
            rifle->engine->Step();
            ++frames;
        }

        state.PauseTiming();
        simulated += rifle->engine->Clock().RealTime() - start;
        if (rifle->BulletsLeft() != 0) state.SkipWithError("the magazine was not emptied");
        rifle.reset();
        state.ResumeTiming();
    }
    state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames_per_magazine"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["game_seconds_per_magazine"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(AutoSimulationOfAFullMagazine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
