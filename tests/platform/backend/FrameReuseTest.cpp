// Frames of the simulator drawn by reusing the last frame's pixels against the same frames drawn whole:
// the first-run glow, the idle rifle, racking, and continuous fire with the flash, smoke and flying cases.
#include "app/FirstRunGlow.h"
#include "gun/RifleFixture.h"
#include "platform/Preferences.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using platform::FrameRecorder;

// The largest difference of any channel of any pixel, and how many pixels differ at all.
struct Difference {
    int largest = 0;
    std::size_t pixels = 0;
};

Difference Compare(const platform::Image& a, const platform::Image& b) {
    Difference difference;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        difference.largest = std::max(difference.largest, largest);
        if (largest > 0) ++difference.pixels;
    }
    return difference;
}

class FrameReuseTest : public RifleTest {
protected:
    FrameReuseTest() { whole.SetReuse(false); }

    // Steps and draws `count` frames both ways and compares them.
    void Compare(int count, const std::string& what) {
        for (int i = 0; i < count; ++i) {
            Frames(1);
            const platform::Image reused = reusing.Render(*engine);
            const platform::Image drawn = whole.Render(*engine);
            ASSERT_EQ(reused.width, drawn.width);
            ASSERT_EQ(reused.rgba.size(), drawn.rgba.size());
            const FrameRecorder::Outcome outcome = reusing.Recorder().LastOutcome();
            ++outcomes[outcome];
            const Difference difference = ::Compare(reused, drawn);
            if (outcome == FrameRecorder::Outcome::Full) {
                // Nothing reused: the same pixels.
                EXPECT_EQ(difference.pixels, 0u) << what << ", frame " << i;
            } else {
                EXPECT_LE(difference.largest, Tolerance) << what << ", frame " << i;
                EXPECT_LE(difference.pixels, TolerantPixels) << what << ", frame " << i;
            }
        }
    }

    static constexpr int Tolerance = 2;
    static constexpr std::size_t TolerantPixels = 1280 * 720 / 1000;
    platform::OffscreenFrame reusing{{1280, 720}};
    platform::OffscreenFrame whole{{1280, 720}};
    std::map<FrameRecorder::Outcome, int> outcomes;
};

TEST_F(FrameReuseTest, ReusedFramesMatchFramesDrawnWhole) {
    // A new player's first run: the grabbable parts pulse.
    Compare(6, "first-run glow");
    // A returning player's idle rifle.
    engine->Prefs().SetInt(FirstRunGlow::FirstGrabKey, 1);
    Frames(1);
    outcomes.clear();
    Compare(4, "idle");
    EXPECT_GE(outcomes[FrameRecorder::Outcome::Unchanged], 2) << "an idle rifle draws nothing again";
    Press(BoltTouch);
    Drag({-2.5f, 0.f});
    Compare(2, "handle held back");
    Lift();
    Compare(10, "handle flying home");
    Select("Continues");
    Squeeze();
    Compare(30, "continuous fire");
    Lift();
    Compare(30, "cases landing, smoke clearing");
    EXPECT_GE(outcomes[FrameRecorder::Outcome::Partial], 20) << "moving parts draw again only around themselves";
}

} // namespace
