#pragma once

#include "platform/Component.h"

#include <memory>

namespace platform {

class Camera;
class FieldReader;
class Graphics;
class Material;
class Painter;

// What a renderer may use while it draws.
struct DrawContext {
    platform::Graphics& graphics;
    const platform::Camera& camera;
};

// Base of everything drawn: a flat picture in its object's local x-y plane with a material. The scene is
// drawn through the main camera back to front: farther objects first (by their distance along the
// camera's view), then by sorting order (higher on top), then in hierarchy order; renderers with the Front
// flag come after all the others, in the same order among themselves. Only active and enabled renderers
// are drawn.
//
// Content fields every renderer takes: "material" (a material's name in content/materials, or the
// material itself inline), "sortingOrder" (whole number, 0), "front" (false).
class Renderer : public Component {
public:
    // The material as shared with other renderers and the library: changing it changes all of them.
    const std::shared_ptr<platform::Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<platform::Material> material);
    // This renderer's own material. The first read after a shared material was set makes a copy named
    // "<name> (Instance)" and keeps it, so painting one part leaves the others alone. Null when the renderer
    // has no material.
    const std::shared_ptr<platform::Material>& Material();
    // Takes `material` as this renderer's own, without copying it.
    void SetMaterial(std::shared_ptr<platform::Material> material);
    bool HasOwnMaterial() const { return _ownMaterial; }

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Drawn above every renderer without the flag (a case thrown out of the port flies over the gun).
    bool Front() const { return _front; }
    void SetFront(bool front) { _front = front; }
    // 0..1: a faint warm light over the picture, for a part the pointer is over (renderers that can, show
    // it).
    float Glow() const { return _glow; }
    void SetGlow(float glow) { _glow = glow < 0 ? 0.f : glow > 1 ? 1.f : glow; }

    // Draws the picture; the painter already stands in this object's local plane.
    virtual void Draw(Painter& painter, DrawContext& context) = 0;

    void WriteState(nlohmann::json& state) const override;

protected:
    // The fields every renderer takes; the material defaults to none.
    static void ReadCommonFields(Renderer& renderer, FieldReader& fields);

private:
    std::shared_ptr<platform::Material> _material;
    bool _ownMaterial = false;
    int _sortingOrder = 0;
    bool _front = false;
    float _glow = 0;
};

} // namespace platform
