/*
 * Hosts a routine on a scene object until a condition comes true, then runs the callback and
 * removes what it added.
 */
#include "core/LateCall.h"

#include "platform/Engine.h"

LateCall& LateCall::Create(platform::SceneObject* go) {
    const bool ownsObject = !go || go->IsDestroyed();
    platform::SceneObject& host = ownsObject ? platform::Engine::Current().CreateObject("LateCall") : *go;
    auto& helper = host.AddComponent<LateCall>();
    helper._ownsObject = ownsObject;
    return helper;
}

platform::RoutineHandle LateCall::Call(Condition condition, std::function<void()> onFinished) {
    return StartRoutine(CallWhen(std::move(condition), std::move(onFinished)));
}

platform::Routine LateCall::CallWhen(Condition condition, std::function<void()> onFinished) {
    // Returning here skips the removal below, so the helper stays in place.
    if (!condition) co_return;
    // The lambda can hold `condition` by reference because the parameter lives in the coroutine's
    // frame for the whole wait.
    co_await platform::Until{[&condition] { return condition(); }};
    if (onFinished) onFinished();
    if (_ownsObject)
        Engine().Destroy(Object());
    else
        Destroy();
}
