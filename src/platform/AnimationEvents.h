#pragma once

#include "platform/AnimationClip.h"

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class FieldReader;

// Calls the passed events of `clip` on the components of the player's object, in order, for as long as
// `passGoesOn` holds (a call may stop, change or remove the clip, or destroy the player). An event that no
// component answers, or whose method fails, is written to the debug log and the rest go on.
void SendAnimationEvents(Component& player, const AnimationClip& clip,
                         const std::vector<const AnimationEvent*>& events,
                         const std::function<bool()>& passGoesOn);

// Refuses a clip read from the field `at` whose events call a method no component type has.
void CheckEventMethods(FieldReader& fields, std::string_view at, const AnimationClip& clip);

} // namespace platform
