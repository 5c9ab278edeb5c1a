#include "missions/ScopeOverlay.h"

#include "platform/Camera.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/PlaneRenderer.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::Image;
using platform::SceneObject;

bool Near(glm::u8vec4 pixel, glm::vec4 color, int tolerance = 4) {
    const glm::ivec4 expected(glm::round(color * 255.f));
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<int>(pixel[c]) - expected[c]) > tolerance) return false;
    return true;
}

std::string Describe(glm::u8vec4 pixel) { return glm::to_string(glm::ivec4(pixel)); }

// The range seen through the scope: a rifle carrying the main camera (12 degrees high), the overlay one
// unit in front of the camera, and a wall of one colour filling the view. At that depth the view is
// 2 tan 6 = 0.21 units high, so a window of radius 0.09 is 308 pixels across from the middle.
class ScopeOverlayTest : public EngineTest {
protected:
    ScopeOverlayTest() {
        SceneObject& cameraObject = engine->CreateObject("Main Camera", &rifle);
        cameraObject.SetTag("MainCamera");
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        camera.SetOrthographic(false);
        camera.SetFieldOfView(12);
        SceneObject& scopeObject = engine->CreateObject("Scope", &cameraObject);
        scopeObject.Transform().SetLocalPosition({0, 0, 1});
        scopeObject.AddComponent<ScopeOverlay>().SetRadius(0.09f);

        SceneObject& wallObject = engine->CreateObject("Wall");
        wallObject.Transform().SetPosition({0, 0, 50});
        auto& wall = wallObject.AddComponent<platform::PlaneRenderer>();
        wall.SetSize({200, 200});
        wall.SetColor(wallColor);
        wall.SetFarColor(wallColor);
    }

    SceneObject& rifle = engine->CreateObject("Rifle");
    const glm::vec4 wallColor{0.6f, 0.55f, 0.45f, 1.f};
    const glm::vec4 black{0.f, 0.f, 0.f, 1.f};
};

TEST_F(ScopeOverlayTest, TheWorldShowsOnlyThroughTheRoundWindowWithTheCrossHairOverIt) {
    const Image frame = platform::OffscreenFrame().Render(*engine);
    struct Probe {
        glm::ivec2 pixel; // from the top-left
        bool wall;
    };
    const Probe probes[] = {
        {{5, 5}, false},
        {{1275, 715}, false},
        {{640, 20}, false},
        {{200, 360}, false},
        {{700, 300}, true},
        {{560, 420}, true},
        {{640 + 250, 360 + 50}, true},
    };
    for (const Probe& probe : probes) {
        const glm::u8vec4 pixel = frame.At(probe.pixel.x, probe.pixel.y);
        EXPECT_TRUE(Near(pixel, probe.wall ? wallColor : black))
            << glm::to_string(probe.pixel) << Describe(pixel);
    }
    // The thick posts of the cross-hair, from halfway out to the rim, and its thin line over the middle.
    EXPECT_LT(frame.At(640 + 220, 360).r, 40) << Describe(frame.At(640 + 220, 360));
    EXPECT_LT(frame.At(640, 360 + 220).r, 40) << Describe(frame.At(640, 360 + 220));
    int darkest = 255;
    for (int x = 638; x <= 642; ++x) darkest = std::min(darkest, static_cast<int>(frame.At(x, 300).r));
    EXPECT_LT(darkest, 100);

    // The overlay stays put on the screen while the rifle turns the view.
    rifle.Transform().SetEulerAngles({0, 3, 0});
    const Image turned = platform::OffscreenFrame().Render(*engine);
    EXPECT_TRUE(Near(turned.At(5, 5), black));
    EXPECT_TRUE(Near(turned.At(700, 300), wallColor));
}

TEST_F(ScopeOverlayTest, ContentSetsTheWindowAndRefusesNegativeSizes) {
    const auto make = [&](const nlohmann::json& component) {
        return platform::ObjectTemplate{std::make_shared<const nlohmann::json>(
                                            nlohmann::json{{"name", "Scope"}, {"components", {component}}}),
                                        "scope_test.json", ""};
    };
    SceneObject& made = engine->Instantiate(make({{"type", "ScopeOverlay"}, {"radius", 0.1}, {"extent", 2}}));
    ScopeOverlay* loaded = made.GetComponent<ScopeOverlay>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->Radius(), 0.1f);
    EXPECT_FLOAT_EQ(loaded->Extent(), 2.f);
    EXPECT_TRUE(loaded->Front()) << "drawn above the world";
    for (const char* key : {"radius", "extent", "rim", "lineWidth"}) {
        try {
            engine->Instantiate(make({{"type", "ScopeOverlay"}, {key, -1}}));
            ADD_FAILURE() << "accepted a negative " << key;
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.Pointer(), std::string("/components/0/") + key) << error.what();
        }
    }
}

} // namespace
