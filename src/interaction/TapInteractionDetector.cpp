/*
 * Builds the detector on its base, passing null between object and provider.
 */
#include "interaction/TapInteractionDetector.h"

TapInteractionDetector::TapInteractionDetector(platform::SceneObject* touchGO, IInteractionProvider* provider)
    : InteractionDetector(touchGO, nullptr, provider) {}
