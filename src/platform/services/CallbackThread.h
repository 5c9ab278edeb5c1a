#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// The thread an outside service answers on. The offline services hand each answer to it and wait until
// the answer has run, so that the game's callbacks really arrive off the main thread while a run of the
// game stays repeatable frame by frame.
class CallbackThread {
public:
    CallbackThread();
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Runs `work` on the callback thread and returns once it has run. An error it throws is rethrown here.
    void RunAndWait(std::function<void()> work);
    std::thread::id Id() const { return _thread.get_id(); }

private:
    void Loop();

    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _work;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace platform
