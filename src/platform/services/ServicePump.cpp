/*
 * Holds two queues that can be filled from several threads and empties them when the engine starts
 * a frame.
 */
#include "platform/services/ServicePump.h"

#include "platform/Engine.h"

#include <algorithm>

namespace platform {

ServicePump::ServicePump(platform::Engine& engine)
    : _engine(engine),
      _frames(engine.FrameStarted, [this] { Pump(); }) {}

double ServicePump::RealTime() const { return _engine.Clock().RealTime(); }

void ServicePump::Post(double delaySeconds, std::function<void()> answer) {
    std::lock_guard lock(_lock);
    // A negative delay counts as none. The tiny amount taken off absorbs rounding, so an answer
    // due exactly at a frame's time is not put off to the next.
    _answers.push_back({RealTime() + std::max(0.0, delaySeconds) - 1e-9, ++_posted, std::move(answer)});
}

void ServicePump::RunOnNextFrame(std::function<void()> action) {
    std::lock_guard lock(_lock);
    _nextFrame.push_back(std::move(action));
}

void ServicePump::Pump() {
    std::vector<std::function<void()>> actions;
    std::vector<Answer> due;
    {
        // Callbacks run after the lock is released, so they may post again without a deadlock;
        // what they add waits for the next frame.
        std::lock_guard lock(_lock);
        actions.swap(_nextFrame);
        const double now = RealTime();
        auto firstLater = std::stable_partition(_answers.begin(), _answers.end(),
                                                [now](const Answer& answer) { return answer.due <= now; });
        due.assign(std::make_move_iterator(_answers.begin()), std::make_move_iterator(firstLater));
        _answers.erase(_answers.begin(), firstLater);
    }
    for (auto& action : actions) action();
    // Posting order wins over due time: delays of 0.3 and 0.1 posted in that order and due in the
    // same frame run in that order.
    std::sort(due.begin(), due.end(), [](const Answer& a, const Answer& b) { return a.order < b.order; });
    for (auto& answer : due) _thread.RunAndWait(std::move(answer.run));
}

} // namespace platform
