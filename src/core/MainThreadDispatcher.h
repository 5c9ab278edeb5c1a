#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <deque>
#include <functional>
#include <future>
#include <mutex>

// Brings work that arrives on other threads (ad, consent and start-up callbacks) back to the main thread.
// Enqueue may be called from any thread; every frame the dispatcher takes the queued entries out in
// arrival order, under the queue's lock, and starts each as a routine on itself.
class MainThreadDispatcher : public platform::Component {
public:
    // The recorded dispatcher; fails when no dispatcher object exists. Any thread.
    static MainThreadDispatcher& Instance();
    static bool Exists();

    // Runs the action on the main thread in a coming frame.
    void Enqueue(std::function<void()> action);
    // Starts the routine on the dispatcher in a coming frame.
    void Enqueue(platform::Routine routine);
    // As Enqueue(action); the task completes with true once the action ran, or with the action's error.
    std::future<bool> EnqueueAsync(std::function<void()> action);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static platform::Routine ActionWrapper(std::function<void()> action);

    // Recursive: an action running under the lock may queue more work from the main thread, which then
    // runs in the same frame.
    static std::recursive_mutex _lock;
    static std::deque<platform::Routine> _executionQueue;
    static platform::Ref<MainThreadDispatcher> _instance;
    static platform::Engine* _clearingEngine; // the engine that empties the queue when it ends
};
