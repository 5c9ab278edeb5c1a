// The first-run glow of the parts a finger can take, on a screen without a hovering pointer.
#include "app/FirstRunGlow.h"

#include "gun/RifleFixture.h"
#include "platform/Preferences.h"
#include "platform/Renderer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class FirstRunGlowTest : public RifleTest {
protected:
    // The brightest renderer of a touch area and what it carries.
    float GlowOf(std::string_view path) const {
        float glow = 0;
        for (const platform::Renderer* renderer : Part(path).GetComponentsInChildren<platform::Renderer>())
            glow = std::max(glow, renderer->Glow());
        return glow;
    }
    // The strongest glow of a part over one whole pulse.
    float BrightestOver(std::string_view path, float seconds) {
        float brightest = 0;
        for (int frame = 0; frame < static_cast<int>(seconds / frameTime); ++frame) {
            Frames(1);
            brightest = std::max(brightest, GlowOf(path));
        }
        return brightest;
    }
};

TEST_F(FirstRunGlowTest, ThePartsPulseGentlyUntilTheFirstGrabWhichIsKept) {
    ASSERT_FALSE(FirstRunGlow::FirstGrabDone());
    for (const char* touch : {BoltTouch, TriggerTouch, SelectorTouch, MagazineTouch}) {
        SCOPED_TRACE(touch);
        const float brightest = BrightestOver(touch, FirstRunGlow::Period);
        EXPECT_GT(brightest, 0.5f);
        EXPECT_LE(brightest, FirstRunGlow::MostGlow) << "gentler than the hover highlight";
    }
    // What a part carries glows with it: the receiver does not.
    EXPECT_EQ(Part("Body/Receiver").GetComponent<platform::Renderer>()->Glow(), 0.f);

    // A press on the empty backdrop takes nothing: the glow goes on.
    engine->Input().PressFinger(0, {20, 20});
    Frames(1);
    engine->Input().ReleaseFinger(0);
    EXPECT_GT(BrightestOver(BoltTouch, FirstRunGlow::Period), 0.5f);

    Rack();
    EXPECT_TRUE(FirstRunGlow::FirstGrabDone());
    EXPECT_EQ(BrightestOver(BoltTouch, FirstRunGlow::Period), 0.f);
    EXPECT_EQ(engine->Prefs().GetInt(FirstRunGlow::FirstGrabKey), 1);

    // A later run of the simulator does not glow again.
    OpenSimulator();
    EXPECT_EQ(BrightestOver(TriggerTouch, FirstRunGlow::Period), 0.f);
}

TEST_F(FirstRunGlowTest, AHoveringMouseTakesOverWithItsOwnHighlight) {
    ASSERT_GT(BrightestOver(TriggerTouch, FirstRunGlow::Period), 0.f);
    engine->Input().SetHoverPosition(ScreenOf(BoltTouch));
    Frames(2);
    EXPECT_EQ(GlowOf(BoltTouch), 1.f) << "the hover highlight";
    EXPECT_EQ(BrightestOver(TriggerTouch, FirstRunGlow::Period), 0.f);
    EXPECT_FALSE(FirstRunGlow::FirstGrabDone()) << "nothing was grabbed yet";
}

} // namespace
