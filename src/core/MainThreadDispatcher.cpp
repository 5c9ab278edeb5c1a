/*
 * Passes work from any thread to the main one through a class-wide queue: the Enqueue forms wrap
 * actions as routines and append them, and Update starts them. The queue, the recorded instance
 * and the engine marker share one lock. They are static and outlive the component, so they are
 * reset when the engine ends.
 */
#include "core/MainThreadDispatcher.h"

#include "platform/Engine.h"
#include "platform/Error.h"

std::recursive_mutex MainThreadDispatcher::_lock;
std::deque<platform::Routine> MainThreadDispatcher::_executionQueue;
platform::Ref<MainThreadDispatcher> MainThreadDispatcher::_instance;
platform::Engine* MainThreadDispatcher::_clearingEngine = nullptr;

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    std::lock_guard lock(_lock);
    if (!_instance)
        throw platform::Error("No MainThreadDispatcher object exists: place one in the scene to run work "
                              "on the main thread");
    return *_instance;
}

bool MainThreadDispatcher::Exists() {
    std::lock_guard lock(_lock);
    return static_cast<bool>(_instance);
}

void MainThreadDispatcher::Awake() {
    std::lock_guard lock(_lock);
    // Registers the clean-up only when the engine differs from the recorded one, so several
    // dispatchers in one engine share a single registration.
    if (_clearingEngine != &Engine()) {
        _clearingEngine = &Engine();
        Engine().AtEnd([] {
            std::lock_guard clearing(_lock);
            _executionQueue.clear();
            _instance = nullptr;
            _clearingEngine = nullptr;
        });
    }
    if (_instance) return;
    _instance = this;
    Engine().DontDestroyOnLoad(Object());
}

void MainThreadDispatcher::OnDestroy() {
    std::lock_guard lock(_lock);
    // A surplus copy being destroyed must not clear the record of the one in use.
    if (_instance == this) _instance = nullptr;
}

void MainThreadDispatcher::Update() {
    std::lock_guard lock(_lock);
    while (!_executionQueue.empty()) {
        platform::Routine next = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        StartRoutine(std::move(next));
    }
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) { Enqueue(ActionWrapper(std::move(action))); }

void MainThreadDispatcher::Enqueue(platform::Routine routine) {
    std::lock_guard lock(_lock);
    _executionQueue.push_back(std::move(routine));
}

std::future<bool> MainThreadDispatcher::EnqueueAsync(std::function<void()> action) {
    // Shared because std::function needs a copyable callable, while a promise can only be moved.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> task = done->get_future();
    // An empty action ends as std::bad_function_call in the future. Blocking the main thread on
    // that future would hang, since Update has to run the entry first.
    Enqueue([done, action = std::move(action)] {
        try {
            action();
            done->set_value(true);
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    return task;
}

platform::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> action) {
    if (action) action();
    co_await platform::NextFrame{};
}
