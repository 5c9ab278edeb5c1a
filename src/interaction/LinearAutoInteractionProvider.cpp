/*
 * Plays a finger by raising the drag events itself: Start presses on the detector's touch object,
 * each Update raises one step along the detector's axis, and Stop raises the end with no velocity.
 * The detector is reached through Detector(), which turns null once the detector's own event has
 * expired.
 */
#include "interaction/LinearAutoInteractionProvider.h"

#include "interaction/LinearInteractionDetector.h"
#include "platform/Clock.h"

LinearAutoInteractionProvider::LinearAutoInteractionProvider(LinearInteractionDetector& detector)
    : _interactionDetector(&detector),
      _detectorLife(detector.DetectLinearMove.LifeToken()) {}

LinearAutoInteractionProvider::~LinearAutoInteractionProvider() {
    if (_interacting) Stop();
}

LinearInteractionDetector* LinearAutoInteractionProvider::Detector() const {
    return _detectorLife.expired() ? nullptr : _interactionDetector;
}

void LinearAutoInteractionProvider::Start() {
    LinearInteractionDetector* detector = Detector();
    DragStart().Raise(detector ? detector->TouchGO() : nullptr);
    _interacting = true;
}

void LinearAutoInteractionProvider::Update() {
    if (!_interacting || Drag().Empty()) return;
    const LinearInteractionDetector* detector = Detector();
    if (!detector || !detector->DirectionProvider()) return;
    const glm::vec3 direction = detector->DirectionProvider()();
    const float sense = PositiveDirection ? 1.f : -1.f;
    // Only x and y of the axis reach the drag: axis (0, 1, 0), speed 300 and a 0.02 s frame give
    // (0, 6).
    Drag().Raise(glm::vec2(direction) * Speed * platform::Time::DeltaTime() * sense);
}

void LinearAutoInteractionProvider::Stop() {
    _interacting = false;
    DragEnd().Raise(glm::vec2(0.f));
}
