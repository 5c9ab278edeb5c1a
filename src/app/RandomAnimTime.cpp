/*
 * Once at Start, sets the named animation state to a random time drawn evenly between EarliestTime
 * and LatestTime, using the generator from CommonExtension.
 */
#include "app/RandomAnimTime.h"

#include "core/CommonExtension.h"
#include "platform/Animation.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <random>

void RandomAnimTime::Start() {
    auto* animation = GetComponent<platform::Animation>();
    platform::AnimationState* state = animation ? animation->State(_animName) : nullptr;
    // With no Animation component, or no state of that name, the object is left as it is.
    if (!state) return;
    std::uniform_real_distribution<float> pick(EarliestTime, LatestTime);
    state->SetTime(pick(CommonExtension::Generator()));
}

void RandomAnimTime::Register(platform::ComponentRegistry& registry) {
    registry.Register<RandomAnimTime>("RandomAnimTime",
                                      [](RandomAnimTime& random, platform::FieldReader& fields) {
                                          fields.Require("_animName", random._animName);
                                      });
}
