/*
 * Moves a hovering mouse over two parts and checks which renderers glow. The highlight sits on the
 * controller's object and is updated by running frames, so HoverAt sets the position and then
 * steps once. At most one part is lit, together with the renderers beneath it, and a press, a
 * departed pointer or a destroyed part puts the light out.
 */
#include "interaction/HoverHighlight.h"

#include "interaction/InteractionTestScene.h"
#include "platform/ShapeRenderer.h"
#include "support/Need.h"

#include <gtest/gtest.h>

namespace {

class HoverHighlightTest : public InteractionTest {
protected:
    HoverHighlightTest() {
        highlight = &controller->Object().AddComponent<HoverHighlight>();
        platform::SceneObject& bolt = Part("Bolt", {0, 0, 0}, {2, 1});
        boltLook = &bolt.AddComponent<platform::ShapeRenderer>();
        // What the touch area carries glows with it.
        carried = &engine->CreateObject("Face", &bolt).AddComponent<platform::ShapeRenderer>();
        platform::SceneObject& pin = Part("Pin", {3, 0, 0}, {0.1f, 0.1f});
        pinLook = &pin.AddComponent<platform::ShapeRenderer>();
        Step();
    }
    // Takes a world point, or nullopt for a mouse that has left the window.
    void HoverAt(std::optional<glm::vec3> world) {
        Fingers().SetHoverPosition(world ? std::optional<glm::vec2>(ScreenOf(*world)) : std::nullopt);
        Step();
    }

    HoverHighlight* highlight = nullptr;
    platform::ShapeRenderer* boltLook = nullptr;
    platform::ShapeRenderer* carried = nullptr;
    platform::ShapeRenderer* pinLook = nullptr;
};

TEST_F(HoverHighlightTest, ThePartAClickWouldTakeGlowsWhileTheMouseIsOverIt) {
    HoverAt(glm::vec3(0.5f, 0.2f, 0));
    EXPECT_EQ(boltLook->Glow(), 1.f);
    EXPECT_EQ(carried->Glow(), 1.f);
    EXPECT_EQ(pinLook->Glow(), 0.f);

    // Beside the thin pin, as near as a fingertip would take it.
    HoverAt(glm::vec3(3.25f, 0, 0));
    EXPECT_EQ(boltLook->Glow(), 0.f);
    EXPECT_EQ(carried->Glow(), 0.f);
    // The pin's edge is at 3.05, so the mouse is 0.2 units or 14.4 pixels beside it.
    EXPECT_EQ(pinLook->Glow(), 1.f);

    HoverAt(glm::vec3(-5, 3, 0));
    EXPECT_EQ(pinLook->Glow(), 0.f);
    EXPECT_EQ(highlight->Lit(), nullptr);
}

TEST_F(HoverHighlightTest, NothingGlowsWhileAFingerIsDownOrThePointerHasLeft) {
    HoverAt(glm::vec3(0, 0, 0));
    ASSERT_EQ(boltLook->Glow(), 1.f);
    Press(ScreenOf({0, 0, 0}));
    EXPECT_EQ(boltLook->Glow(), 0.f);
    Release();
    HoverAt(glm::vec3(0, 0, 0));
    EXPECT_EQ(boltLook->Glow(), 1.f);
    HoverAt(std::nullopt);
    EXPECT_EQ(boltLook->Glow(), 0.f);

    // A part destroyed under the pointer leaves nothing lit behind.
    HoverAt(glm::vec3(3, 0, 0));
    ASSERT_EQ(pinLook->Glow(), 1.f);
    engine->Destroy(pinLook->Object());
    Step();
    Step();
    // The pin's renderer went with its object, so pinLook dangles from here on and only the
    // highlight may be asked.
    EXPECT_EQ(highlight->Lit(), nullptr);
}

} // namespace
