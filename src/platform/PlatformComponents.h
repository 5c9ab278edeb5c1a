#pragma once

namespace platform {

class ComponentRegistry;

// Registers the component types the platform itself brings for content: the camera, the 2D colliders,
// the animation player, particle effects, audio sources, the 2D and 3D rigid bodies and the renderers.
void RegisterPlatformComponents(ComponentRegistry& registry);

} // namespace platform
