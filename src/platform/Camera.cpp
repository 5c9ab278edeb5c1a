/*
 * Turns screen pixels into world positions and back, builds the matrices for drawing, and finds
 * the scene's main camera. Both point conversions go through the camera's own frame: a position is
 * turned by the transform's rotation and scaled by the view's half height at its depth, so one
 * undoes the other wherever that half height is not zero. The screen size is asked of the engine
 * on each call, so a new size takes effect at once. Ranges are checked only while content is read;
 * the setters store what they are given.
 */
#include "platform/Camera.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace platform {

glm::vec2 Camera::PixelSize() const { return glm::vec2(Engine().ScreenSize()); }

float Camera::Aspect() const {
    const glm::vec2 size = PixelSize();
    return size.x / size.y;
}

float Camera::HalfHeightAt(float depth) const {
    // In perspective the view widens with distance: at 60 degrees and depth 10 the half height is
    // 10 * tan(30°), about 5.77. An orthographic view is equally tall at every depth.
    return _orthographic ? _orthographicSize : depth * std::tan(glm::radians(_fieldOfView) * 0.5f);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 half = PixelSize() * 0.5f;
    const glm::vec2 fromCentre = (glm::vec2(screen) - half) / half; // -1 .. 1 across the screen
    const float halfHeight = HalfHeightAt(screen.z);
    // On an 800 x 600 screen with orthographic size 5, pixel (600, 450) is (0.5, 0.5) from the
    // centre, which gives x = 0.5 * 5 * 4/3 = 3.33 and y = 2.5.
    const glm::vec3 local(fromCentre.x * halfHeight * Aspect(), fromCentre.y * halfHeight, screen.z);
    const platform::Transform& transform = Transform();
    return transform.Position() + transform.Rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const platform::Transform& transform = Transform();
    const glm::vec3 local = glm::inverse(transform.Rotation()) * (world - transform.Position());
    // Behind a perspective camera z is negative, and so is this half height, which mirrors x and
    // y; callers must look at the sign of the returned z before using the pixel.
    const float halfHeight = HalfHeightAt(local.z);
    const glm::vec2 fromCentre(local.x / (halfHeight * Aspect()), local.y / halfHeight);
    const glm::vec2 half = PixelSize() * 0.5f;
    return {half + fromCentre * half, local.z};
}

glm::mat4 Camera::ViewMatrix() const {
    const platform::Transform& transform = Transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Left-handed: the camera looks along +z, as the world's viewer does.
    if (_orthographic) {
        const float halfWidth = _orthographicSize * Aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -_orthographicSize, _orthographicSize, _near, _far);
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), Aspect(), _near, _far);
}

Camera* Camera::Main() {
    platform::Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    Camera* found = nullptr;
    engine->ForEachActiveObject([&](SceneObject& object) {
        if (!object.CompareTag("MainCamera")) return true;
        // Returning true keeps the walk going, so a tagged object whose cameras are all disabled
        // or destroyed does not end the search.
        for (Camera* camera : object.GetComponents<Camera>())
            if (camera->IsActiveAndEnabled() && !camera->IsDestroyed()) {
                found = camera;
                break;
            }
        return found == nullptr;
    });
    return found;
}

void Camera::Register(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera", [](Camera& camera, FieldReader& fields) {
        fields.Read("orthographic", camera._orthographic);
        if (fields.Read("orthographicSize", camera._orthographicSize) && !(camera._orthographicSize > 0))
            fields.Fail("orthographicSize", "must be greater than 0");
        if (fields.Read("fieldOfView", camera._fieldOfView) &&
            !(camera._fieldOfView > 0 && camera._fieldOfView < 180))
            fields.Fail("fieldOfView", "must lie between 0 and 180 degrees");
        fields.Read("nearClipPlane", camera._near);
        fields.Read("farClipPlane", camera._far);
        // Checked after all fields are read, because the planes depend on each other and on
        // defaults: a "farClipPlane" of 0.2 alone fails against the default near plane of 0.3. An
        // orthographic camera may have its near plane at or behind itself.
        if (!camera._orthographic && !(camera._near > 0))
            fields.Fail("nearClipPlane",
                        "a perspective camera needs a near plane in front of it (greater than 0)");
        if (!(camera._far > camera._near)) fields.Fail("farClipPlane", "must lie beyond the near clip plane");
    });
}

void Camera::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["orthographic"] = _orthographic;
    state["orthographicSize"] = _orthographicSize;
    state["fieldOfView"] = _fieldOfView;
    state["nearClipPlane"] = _near;
    state["farClipPlane"] = _far;
}

} // namespace platform
