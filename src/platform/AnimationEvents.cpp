/*
 * Delivers the events that a clip's playback has passed to methods on the player's object, and
 * checks on loading that such methods exist. Both go by name through the registry's one method
 * table, so a name that passes the check belongs to some component type, though not necessarily to
 * one on this object.
 */
#include "platform/AnimationEvents.h"

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <exception>
#include <string>

namespace platform {

void SendAnimationEvents(Component& player, const AnimationClip& clip,
                         const std::vector<const AnimationEvent*>& events,
                         const std::function<bool()>& passGoesOn) {
    for (const AnimationEvent* event : events) {
        // Asked again before each event, since the call before it may have disabled the player or
        // entered another state.
        if (player.IsDestroyed() || !player.IsActiveAndEnabled() || !passGoesOn()) return;
        const std::string where = "Animation event '" + event->function + "' of clip '" + clip.Name() +
                                  "' on '" + player.Object().Path() + "'";
        try {
            if (player.Engine().Registry().Methods().Send(player.Object(), event->function,
                                                          event->argument) == 0)
                player.Engine().Log().Warning(where + " has no receiver");
        } catch (const std::exception& error) {
            player.Engine().Log().Error(where + ": " + error.what());
        }
    }
}

void CheckEventMethods(FieldReader& fields, std::string_view at, const AnimationClip& clip) {
    const ContentMethods& methods = Engine::Current().Registry().Methods();
    for (const AnimationEvent& event : clip.Events())
        if (!methods.Has(event.function))
            fields.Fail(at,
                        "clip '" + clip.Name() + "' calls '" + event.function + "', which no component has");
}

} // namespace platform
