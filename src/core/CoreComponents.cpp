/*
 * Registers three component types under string names; a name changed here must also change
 * wherever content refers to it.
 */
#include "core/CoreComponents.h"

#include "core/LateCall.h"
#include "core/MainThreadDispatcher.h"
#include "core/SimpleCoroutine.h"
#include "platform/ComponentRegistry.h"

void RegisterCoreComponents(platform::ComponentRegistry& registry) {
    registry.Register<SimpleCoroutine>("SimpleCoroutine");
    registry.Register<LateCall>("LateCall");
    registry.Register<MainThreadDispatcher>("MainThreadDispatcher");
}
