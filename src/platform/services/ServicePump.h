#pragma once

#include "platform/Event.h"
#include "platform/services/CallbackThread.h"

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class Engine;

// Drives the offline services from the engine's frames: at the start of each frame it first runs the
// actions queued for the main thread's next frame, then delivers every answer whose time (the engine's
// real time) has come, each on the callback thread, in the order they were posted.
class ServicePump {
public:
    explicit ServicePump(platform::Engine& engine);
    ServicePump(const ServicePump&) = delete;
    ServicePump& operator=(const ServicePump&) = delete;

    // Any thread. `answer` runs on the callback thread once `delaySeconds` of real time have passed (at
    // the earliest at the start of the next frame).
    void Post(double delaySeconds, std::function<void()> answer);
    // Any thread. Runs on the main thread at the start of the next frame.
    void RunOnNextFrame(std::function<void()> action);

    double RealTime() const;
    platform::Engine& Engine() const { return _engine; }
    const CallbackThread& Thread() const { return _thread; }

private:
    struct Answer {
        double due = 0;
        unsigned long long order = 0;
        std::function<void()> run;
    };
    void Pump();

    platform::Engine& _engine;
    CallbackThread _thread;
    std::mutex _lock;
    std::vector<Answer> _answers;
    std::vector<std::function<void()>> _nextFrame;
    unsigned long long _posted = 0;
    Subscription _frames;
};

} // namespace platform
