// The cost of drawing one 1280 x 720 frame: a scene of about 60 shapes in the game's materials (metal,
// wood, polymer, camouflage), a few labels and a puff of particles, drawn off-screen by SDL's software
// renderer as headless frames are, and the scene drawing alone onto a canvas that keeps nothing.
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneDrawer.h"
#include "platform/ShapeRenderer.h"
#include "platform/TextRenderer.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using platform::Engine;

class Scene {
public:
    Scene() {
        platform::EngineOptions options;
        options.dataFolder = _data.Path();
        options.fixedFrameTime = 1.f / 45.f;
        options.echoLog = false;
        engine = std::make_unique<Engine>(options);
        platform::UseSdlImageServices(*engine);

        platform::SceneObject& camera = engine->CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.Transform().SetPosition({0, 0, -10});
        camera.AddComponent<platform::Camera>().SetOrthographicSize(5);

        const char* materials[] = {"GunMetal", "Walnut", "Polymer", "CamoWoodland", "BluedSteel", "Brass"};
        for (int i = 0; i < 60; ++i) {
            platform::SceneObject& part = engine->CreateObject("Part" + std::to_string(i));
            part.Transform().SetPosition({-7.5f + static_cast<float>(i % 10) * 1.6f, -3.5f + static_cast<float>(i / 10) * 1.4f, 0});
            part.Transform().SetEulerAngles({0, 0, static_cast<float>(i * 7 % 40) - 20});
            auto& shape = part.AddComponent<platform::ShapeRenderer>();
            switch (i % 3) {
            case 0: shape.SetRoundedRectangle({1.4f, 0.5f}, 0.1f); break;
            case 1: shape.SetCircle(0.45f); break;
            default: shape.SetPolygon({{-0.7f, -0.3f}, {0.7f, -0.2f}, {0.6f, 0.3f}, {0.1f, 0.1f}, {-0.6f, 0.4f}}); break;
            }
            shape.SetSharedMaterial(engine->Graphics().GetMaterial(materials[i % 6]));
            shape.SetSortingOrder(i % 4);
        }
        for (int i = 0; i < 4; ++i) {
            platform::SceneObject& label = engine->CreateObject("Label" + std::to_string(i));
            label.Transform().SetPosition({-6.f + static_cast<float>(i) * 4.f, 4.2f, 0});
            label.AddComponent<platform::TextRenderer>().SetText(i % 2 ? "SAFE" : "AUTO");
        }
        platform::SceneObject& smoke = engine->CreateObject("Smoke");
        auto& effect = smoke.AddComponent<platform::ParticleEffect>();
        effect.Settings().burst = 100;
        effect.Settings().maxParticles = 100;
        effect.Settings().size = {0.2f, 0.6f};
        effect.Settings().spread = 180;
        effect.Settings().startColor = {0.8f, 0.8f, 0.8f, 0.5f};
        effect.Play();
        engine->Step();
    }

    std::unique_ptr<Engine> engine;

private:
    platform::TemporaryFolder _data{"armory-forge-bench"};
};

void DrawFrameOffscreen(benchmark::State& state) {
    Scene scene;
    platform::OffscreenFrame frame({1280, 720});
    frame.SetReuse(false); // the scene stands still: drawn whole, as if all of it had changed
    frame.Render(*scene.engine); // patterns baked and textures copied once, as after the first frame
    for (auto _ : state) benchmark::DoNotOptimize(frame.Render(*scene.engine));
    state.counters["triangles"] = static_cast<double>(frame.LastFrame().triangles);
    state.counters["batches"] = static_cast<double>(frame.LastFrame().batches);
}
BENCHMARK(DrawFrameOffscreen)->Unit(benchmark::kMillisecond);

// What every frame costs whatever it shows: clearing and reading back 1280 x 720 pixels.
void DrawEmptyFrameOffscreen(benchmark::State& state) {
    platform::TemporaryFolder data("armory-forge-bench");
    platform::EngineOptions options;
    options.dataFolder = data.Path();
    options.echoLog = false;
    Engine engine(options);
    platform::OffscreenFrame frame({1280, 720});
    for (auto _ : state) benchmark::DoNotOptimize(frame.Render(engine));
}
BENCHMARK(DrawEmptyFrameOffscreen)->Unit(benchmark::kMillisecond);

// Everything but the pixels: ordering, shapes, projection and batching.
class NullCanvas : public platform::Canvas {
public:
    glm::ivec2 Size() const override { return {1280, 720}; }
    void Clear(glm::vec4) override {}
    void DrawTriangles(std::span<const platform::CanvasVertex> vertices, const platform::Texture*, platform::BlendMode) override {
        benchmark::DoNotOptimize(vertices.data());
    }
};

void DrawSceneWithoutPixels(benchmark::State& state) {
    Scene scene;
    NullCanvas canvas;
    platform::SceneDrawer drawer;
    drawer.Draw(*scene.engine, canvas);
    for (auto _ : state) drawer.Draw(*scene.engine, canvas);
    state.counters["triangles"] = static_cast<double>(drawer.LastFrame().triangles);
}
BENCHMARK(DrawSceneWithoutPixels)->Unit(benchmark::kMillisecond);

} // namespace
