/*
 * Moves a simulated finger in a circle around a detector's pivot on the screen. Start places the
 * point, makes this object the detector's pointer and opens the drag; each Update turns the point
 * and raises Drag with its displacement; Stop gives the pointer back and closes the drag. The
 * detector turns each displacement, together with the position read from here, back into an angle.
 */
#include "interaction/AngularAutoInteractionProvider.h"

#include "interaction/AngularInteractionDetector.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Transform.h"

#include <glm/gtc/quaternion.hpp>

// The token comes from DetectRotate, a member of the detector, so it expires with the detector and
// Detector() can test it before handing out the bare pointer.
AngularAutoInteractionProvider::AngularAutoInteractionProvider(AngularInteractionDetector& detector)
    : _interactionDetector(&detector),
      _detectorLife(detector.DetectRotate.LifeToken()) {}

AngularAutoInteractionProvider::~AngularAutoInteractionProvider() {
    // The detector keeps this finger as its pointer only while it is down.
    if (_interacting) Stop();
}

AngularInteractionDetector* AngularAutoInteractionProvider::Detector() const {
    return _detectorLife.expired() ? nullptr : _interactionDetector;
}

glm::vec2 AngularAutoInteractionProvider::PivotOnScreen(const AngularInteractionDetector& detector) const {
    const platform::Transform* pivot = detector.pivotTrans();
    const platform::Camera* camera = detector.Camera() ? detector.Camera() : platform::Camera::Main();
    if (!pivot || !camera) return glm::vec2(0.f);
    return glm::vec2(camera->WorldToScreenPoint(pivot->Position()));
}

void AngularAutoInteractionProvider::Start() {
    _interacting = true;
    AngularInteractionDetector* detector = Detector();
    if (detector) {
        // With the pivot at (400, 300) and the default Radius of 1 the finger goes down at (400,
        // 299).
        _mousePosition = PivotOnScreen(*detector) + glm::vec2(0.f, -Radius);
        detector->SetMousePointerProvider(this);
    }
    DragStart().Raise(detector ? detector->TouchGO() : nullptr);
}

void AngularAutoInteractionProvider::Update() {
    if (!_interacting) return;
    const AngularInteractionDetector* detector = Detector();
    if (!detector) return;
    const glm::vec3 axis = detector->DetectDirection();
    // A zero axis cannot be normalized and would turn the position into NaN.
    if (glm::dot(axis, axis) <= 0.f) return;
    // The finger turns about the pivot where the screen shows it, so the detector sees it sweep that angle.
    const glm::vec2 centre = PivotOnScreen(*detector);
    // At the default Speed a frame of 0.02 s gives 7.2 degrees, or -7.2 when PositiveDirection is
    // false.
    const float degrees = platform::Time::DeltaTime() * Speed * (PositiveDirection ? 1.f : -1.f);
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    const glm::vec3 arm = turn * glm::vec3(_mousePosition - centre, 0.f);
    const glm::vec2 previous = _mousePosition;
    // Stored before Drag is raised, because the detector takes this position as the end of the
    // move and subtracts the delta to find its start.
    _mousePosition = centre + glm::vec2(arm);
    Drag().Raise(_mousePosition - previous);
}

void AngularAutoInteractionProvider::Stop() {
    _interacting = false;
    if (AngularInteractionDetector* detector = Detector()) detector->SetMousePointerProvider(nullptr);
    DragEnd().Raise(glm::vec2(0.f));
}
