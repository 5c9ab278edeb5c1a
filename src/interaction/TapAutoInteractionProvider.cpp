/*
 * Plays a whole tap through the inherited drag events: Start raises DragStart with the object,
 * then calls Stop, which raises DragEnd with zero.
 */
#include "interaction/TapAutoInteractionProvider.h"

#include "interaction/TapInteractionDetector.h"

TapAutoInteractionProvider::TapAutoInteractionProvider(TapInteractionDetector& detector)
    : _touchGO(detector.TouchGO()) {}

TapAutoInteractionProvider::TapAutoInteractionProvider(platform::SceneObject* touchGO) : _touchGO(touchGO) {}

void TapAutoInteractionProvider::Start() {
    DragStart().Raise(_touchGO.Get());
    Stop();
}

void TapAutoInteractionProvider::Stop() { DragEnd().Raise(glm::vec2(0.f)); }
