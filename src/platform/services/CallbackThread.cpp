/*
 * Runs queued work one piece at a time on its own thread while the caller blocks for the outcome.
 * Callers and Loop share one lock and one condition variable, so a wake-up goes to all waiters and
 * each rechecks its own condition.
 */
#include "platform/services/CallbackThread.h"

#include <exception>
#include <memory>

namespace platform {

CallbackThread::CallbackThread() : _thread([this] { Loop(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(_lock);
        _stopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

void CallbackThread::RunAndWait(std::function<void()> work) {
    // Queueing here would block the callback thread on work that only it can run.
    if (std::this_thread::get_id() == _thread.get_id()) {
        work(); // an answer that asks for another answer
        return;
    }
    struct Outcome {
        bool done = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    {
        std::lock_guard lock(_lock);
        _work.push_back([this, outcome, work = std::move(work)] {
            try {
                work();
            } catch (...) {
                outcome->error = std::current_exception();
            }
            // Loop has released _lock while this runs, so it can be taken here.
            std::lock_guard done(_lock);
            outcome->done = true;
        });
    }
    _changed.notify_all();
    std::unique_lock lock(_lock);
    _changed.wait(lock, [&] { return outcome->done; });
    if (outcome->error) std::rethrow_exception(outcome->error);
}

void CallbackThread::Loop() {
    std::unique_lock lock(_lock);
    for (;;) {
        _changed.wait(lock, [this] { return _stopping || !_work.empty(); });
        // Stopping takes effect once the queue is empty, so work queued before destruction still
        // runs.
        if (_work.empty()) return;
        std::function<void()> next = std::move(_work.front());
        _work.pop_front();
        lock.unlock();
        next();
        lock.lock();
        _changed.notify_all();
    }
}

} // namespace platform
