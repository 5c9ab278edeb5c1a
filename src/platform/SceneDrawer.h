#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Camera;
class Canvas;
class Engine;
class ParticleEffect;
class Renderer;
class SceneObject;

// One thing to draw this frame and where it falls in the drawing order.
struct DrawItem {
    Renderer* renderer = nullptr;             // a renderer, or
    const ParticleEffect* effect = nullptr;   // an effect without a ParticleRenderer, drawn the default way
    bool front = false;
    std::int64_t depth = 0;                   // along the camera's view, in thousandths of a unit
    int sortingOrder = 0;
    std::size_t sequence = 0;                 // hierarchy order: parents before children, roots in order
};

// Draws the scenes through the main camera, back to front (see Renderer for the order), onto a canvas:
// the game's screen as large as fits, centred, black bars around it.
class SceneDrawer {
public:
    struct Stats {
        std::size_t items = 0;
        std::size_t triangles = 0;
        std::size_t batches = 0;
    };

    // Every active and enabled renderer and particle effect between the camera's near and far planes, in
    // drawing order.
    static void CollectDrawOrder(Engine& engine, const Camera& camera, std::vector<DrawItem>& out);
    // The same for one object and everything under it, however far from the camera. With
    // `evenIfRootInactive` a root switched off (a part alternative not on the gun) is taken as if it were on.
    static void CollectDrawOrder(SceneObject& root, const Camera& camera, std::vector<DrawItem>& out,
                                 bool evenIfRootInactive = false);

    // Without a main camera only the background is drawn.
    void Draw(Engine& engine, Canvas& canvas);
    const Stats& LastFrame() const { return _stats; }

private:
    void DrawThrough(const Camera& camera, Engine& engine, Canvas& canvas, glm::vec2 origin, glm::vec2 size);

    std::vector<DrawItem> _items;
    Stats _stats;
};

} // namespace platform
