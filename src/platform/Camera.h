#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

namespace platform {

class ComponentRegistry;

// Looks along its transform's forward axis (+z by default: away from the viewer), with its up axis as the
// screen's up. Projects the world onto the game's screen (pixels from the bottom-left, y up, the engine's
// screen size) orthographically (the simulator) or in perspective (the range); the object's scale plays
// no part. Content: {"type": "Camera", "orthographic": true, "orthographicSize": 5, "fieldOfView": 60,
// "nearClipPlane": 0.3, "farClipPlane": 1000}.
class Camera : public Component {
public:
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Half the height of the view, in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    // Vertical field of view, degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }

    // The screen in pixels (the engine's screen size).
    glm::vec2 PixelSize() const;
    // Width over height.
    float Aspect() const;

    // x, y: screen pixels; z: distance in front of the camera along its forward axis.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // x, y: screen pixels; z: distance in front of the camera along its forward axis. In perspective a
    // point in the camera's own plane (z = 0) has no place on the screen.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // World to the camera's frame (x right, y up, z forward), and that frame to clip space with the near
    // plane at -1 and the far plane at +1, for the renderer.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // The first active and enabled camera on an object tagged "MainCamera" (the active scene first, then
    // the objects kept across scene loads), or null. A camera without that tag is never the main one, as
    // in the game's scenes the range's scope camera sits beside the main one.
    static Camera* Main();

    static void Register(ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

private:
    // Half the view's height at this distance in front of the camera.
    float HalfHeightAt(float depth) const;

    bool _orthographic = true;
    float _orthographicSize = 5.f;
    float _fieldOfView = 60.f;
    float _near = 0.3f;
    float _far = 1000.f;
};

} // namespace platform
