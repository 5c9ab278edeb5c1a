#include "app/ViewportAnchor.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

void ViewportAnchor::Place() {
    const platform::Camera* camera = platform::Camera::Main();
    if (!camera || !camera->Orthographic()) return;
    const glm::vec2 screen = _viewport * camera->PixelSize();
    // The world's z = 0 plane, where the gun lies.
    const float depth = camera->WorldToScreenPoint(glm::vec3(0.f)).z;
    glm::vec3 place = camera->ScreenToWorldPoint({screen, depth});
    place.z = Transform().Position().z;
    Transform().SetPosition(place);
    Transform().SetLocalScale(glm::vec3(camera->OrthographicSize() / _referenceSize));
}

void ViewportAnchor::Register(platform::ComponentRegistry& registry) {
    registry.Register<ViewportAnchor>("ViewportAnchor",
                                      [](ViewportAnchor& anchor, platform::FieldReader& fields) {
                                          fields.Read("viewport", anchor._viewport);
                                          fields.Read("referenceSize", anchor._referenceSize);
                                          if (!(anchor._referenceSize > 0))
                                              fields.Fail("referenceSize", "must be above 0");
                                      });
}
