#include "platform/backend/sdl/SdlInput.h"

#include "platform/Input.h"
#include "support/EngineFixture.h"
#include "support/TouchPhaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// A 1000 x 1000 window: the game's screen is 1000 x 562.5 from y = 218.75, 1.28 game pixels per window pixel.
class SdlInputTest : public EngineTest {
protected:
    // Built from the engine's input, so the base fixture must have made the engine by the time
    // this member is initialised.
    SdlInput input{engine->Input(), {1280, 720}, {1000, 1000}};

    // Handles the events, readies the input as the window does and runs one frame; the frame's touches as
    // "id Phase@x,y" in game pixels.
    std::string Frame(const std::vector<SDL_Event>& events = {}) {
        // All events go in before BeginFrame, which readies them for the engine's step; the
        // touches are read after it, as game code would see them in that frame.
        for (const SDL_Event& event : events) input.Handle(event);
        input.BeginFrame();
        engine->Step();
        std::string text;
        for (const Touch& touch : engine->Input().Touches()) {
            if (!text.empty()) text += ' ';
            text += std::to_string(touch.fingerId);
            text += PhaseName(touch.phase);
            text += '@';
            text += std::to_string(static_cast<int>(std::lround(touch.position.x)));
            text += ',';
            text += std::to_string(static_cast<int>(std::lround(touch.position.y)));
        }
        return text;
    }

    // SDL marks mouse events it makes up from a touch with SDL_TOUCH_MOUSEID in which; 0 stands
    // for an ordinary mouse here.
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.which = which;
        return event;
    }
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
        return event;
    }
    static SDL_Event Wheel(int notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return event;
    }
    // Finger positions are fractions of the window from 0 to 1 with y going down, not pixels as
    // for the mouse.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }
};

TEST_F(SdlInputTest, TheLeftButtonIsOneFingerInGamePointsThroughTheLetterbox) {
    // Window (500, 500) is the middle of the game's screen; (0, 218.75) its top-left corner.
    EXPECT_EQ(Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 500)}), "0Began@640,360");
    EXPECT_EQ(Frame(), "0Stationary@640,360");
    // Two motions in one frame give one touch at the last place. Window y 220 is 1.25 pixels below
    // the screen's top, 1.6 game pixels, and game y goes up: 720 - 1.6 rounds to 718.
    EXPECT_EQ(Frame({Motion(100, 300), Motion(0, 220)}), "0Moved@0,718");
    EXPECT_EQ(Frame({Motion(50, 5)}), "0Moved@64,720") << "above the screen: its top edge";
    EXPECT_EQ(Frame({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 5)}), "0Ended@77,720");
    EXPECT_EQ(Frame({Motion(400, 400)}), "") << "moving without the button is no touch";
}

TEST_F(SdlInputTest, TouchesCountOnceWhateverSdlMakesOfThem) {
    // SDL's finger 55 becomes touch 10 and finger 56 becomes 11, clear of the ids 0 to 3 that the
    // mouse and wheel use.
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f),
                     // What SDL makes up from that touch, and a touch it makes up from the mouse.
                     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 500, SDL_TOUCH_MOUSEID),
                     Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f, SDL_MOUSE_TOUCHID)}),
              "10Began@640,360");
    EXPECT_EQ(Frame({Finger(SDL_FINGERDOWN, 56, 0.25f, 0.5f), Motion(10, 10, SDL_TOUCH_MOUSEID)}),
              "10Stationary@640,360 11Began@320,360");
    // A quarter of the way down is window y 250, 31.25 pixels below the screen's top: 40 game
    // pixels, so y is 680.
    EXPECT_EQ(Frame({Finger(SDL_FINGERMOTION, 55, 0.5f, 0.25f), Finger(SDL_FINGERUP, 56, 0.25f, 0.5f)}),
              "10Moved@640,680 11Ended@320,360");
    EXPECT_EQ(Frame({Finger(SDL_FINGERUP, 55, 0.5f, 0.25f),
                     Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)}),
              "10Ended@640,680");
    // An ended touch is reported for one frame and then gone.
    EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, TheRightButtonPinchesAroundWhereItWentDown) {
    // The fingers start 120 game pixels to each side of the pointer, 640 - 120 and 640 + 120.
    EXPECT_EQ(Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 500, 500)}),
              "0Began@520,360 1Began@760,360");
    // 50 window pixels up are 64 game pixels: each finger that much farther out.
    EXPECT_EQ(Frame({Motion(500, 450)}), "0Moved@456,360 1Moved@824,360");
    // Far below the start the distance would turn negative, so it stops at 20 on each side. Moving
    // sideways to 700 has no effect: the centre stays where the button went down.
    EXPECT_EQ(Frame({Motion(700, 2000)}), "0Moved@620,360 1Moved@660,360") << "never closer than 40 pixels";
    EXPECT_EQ(Frame({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 700, 2000)}),
              "0Ended@620,360 1Ended@660,360");
}

TEST_F(SdlInputTest, TheWheelPinchesAroundTheCentreUntilItRests) {
    // The wheel has fingers 2 and 3 of its own, apart from the mouse's 0 and 1.
    EXPECT_EQ(Frame({Wheel(1)}), "2Began@520,360 3Began@760,360");
    EXPECT_EQ(Frame(), "2Moved@504,360 3Moved@776,360")
        << "spread from the second frame, so a zoom has a start";
    // A notch is worth 16 pixels per finger: 120 + 16 is 136, and three notches back make 88, so
    // 640 - 88 and 640 + 88.
    EXPECT_EQ(Frame({Wheel(-3)}), "2Moved@552,360 3Moved@728,360");
    // With no more notches the fingers rest for WheelRestFrames frames before they lift, so slow
    // scrolling remains one pinch.
    for (int frame = 0; frame < SdlInput::WheelRestFrames; ++frame)
        EXPECT_EQ(Frame(), "2Stationary@552,360 3Stationary@728,360");
    EXPECT_EQ(Frame(), "2Ended@552,360 3Ended@728,360");
    EXPECT_EQ(Frame(), "");
}

TEST_F(SdlInputTest, EscapeIsTheBackKeyAndSShakesTheDevice) {
    Frame({Key(SDLK_ESCAPE)});
    EXPECT_TRUE(engine->Input().BackPressed());
    // Only the repeat flag differs from the press above; the press itself lasted a single frame.
    Frame({Key(SDLK_ESCAPE, true)});
    EXPECT_FALSE(engine->Input().BackPressed()) << "a held key does not repeat";

    const glm::vec3 resting(0, 0, -1);
    Frame({Key(SDLK_s)});
    std::vector<float> jolts;
    for (int frame = 0; frame < SdlInput::ShakeFrames + 2; ++frame) {
        // Read before the next Frame, so the first entry belongs to the frame that handled the
        // key. The loop runs two frames past the shake to reach the resting value.
        jolts.push_back(glm::length(engine->Input().Acceleration() - resting));
        Frame();
    }
    for (int frame = 0; frame < SdlInput::ShakeFrames; ++frame)
        EXPECT_GE(jolts[static_cast<std::size_t>(frame)], 1.f) << frame;
    EXPECT_EQ(jolts.back(), 0.f) << "at rest again";
}

TEST_F(SdlInputTest, ArrowKeysTiltTheDeviceWhileHeld) {
    // A static Key event with its type changed; SdlInput sees the same key code go up.
    auto keyUp = [](SDL_Keycode key) {
        SDL_Event event = Key(key);
        event.type = SDL_KEYUP;
        return event;
    };
    const float lean = SdlInput::TiltStrength;
    // The z that keeps the reading's length at 1 when one axis leans, since x² + z² = 1; corner
    // does the same for two leaning axes. A lean of 0.6 would give -0.8.
    const float level = -std::sqrt(1 - lean * lean);
    const float corner = -std::sqrt(1 - 2 * lean * lean);
    struct Case {
        std::vector<SDL_Event> events;
        glm::vec3 reading;
    };
    // Keys stay held from one case to the next, so the cases depend on their order: after right,
    // up and left are down, letting go of right and up leaves left alone.
    const std::vector<Case> cases = {
        {{Key(SDLK_RIGHT)}, {lean, 0, level}},
        {{Key(SDLK_UP)}, {lean, lean, corner}},
        {{Key(SDLK_LEFT)}, {0, lean, level}}, // left and right together cancel
        {{keyUp(SDLK_RIGHT), keyUp(SDLK_UP)}, {-lean, 0, level}},
        {{Key(SDLK_DOWN)}, {-lean, -lean, corner}},
        {{keyUp(SDLK_LEFT), keyUp(SDLK_DOWN)}, {0, 0, -1}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Frame(cases[i].events);
        const glm::vec3 reading = engine->Input().Acceleration();
        EXPECT_LT(glm::distance(reading, cases[i].reading), 1e-5f) << i;
        EXPECT_NEAR(glm::length(reading), 1.f, 1e-5f) << "gravity keeps one g: " << i;
    }

    // Held while the window goes away: level again, since the key's release never comes.
    Frame({Key(SDLK_UP)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Frame({focus});
    EXPECT_EQ(engine->Input().Acceleration(), glm::vec3(0, 0, -1));
}

TEST_F(SdlInputTest, SpaceFAndRAreTheGamesKeys) {
    SDL_Event up = Key(SDLK_f);
    up.type = SDL_KEYUP;
    const struct {
        SDL_Keycode key;
        platform::Key game;
    } keys[] = {{SDLK_SPACE, platform::Key::Space}, {SDLK_f, platform::Key::F}, {SDLK_r, platform::Key::R}};
    for (const auto& k : keys) {
        Frame({Key(k.key)});
        EXPECT_TRUE(engine->Input().KeyPressed(k.game)) << k.key;
        Frame({Key(k.key, true)});
        EXPECT_FALSE(engine->Input().KeyPressed(k.game)) << "a held key does not repeat: " << k.key;
        EXPECT_TRUE(engine->Input().KeyHeld(k.game)) << k.key;
    }
    Frame({up});
    EXPECT_FALSE(engine->Input().KeyHeld(platform::Key::F));
    EXPECT_EQ(engine->Input().Acceleration(), glm::vec3(0, 0, -1)) << "no tilt from the game's keys";

    // Held while the window goes away: let go.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Frame({focus});
    EXPECT_FALSE(engine->Input().KeyHeld(platform::Key::Space));
    EXPECT_FALSE(engine->Input().KeyHeld(platform::Key::R));
}

TEST_F(SdlInputTest, LosingFocusLiftsEveryFinger) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 500), Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The touches are cancelled where they last were, not ended, so a game can tell this from a
    // finger lifted on purpose.
    EXPECT_EQ(Frame({focus}), "0Canceled@640,360 10Canceled@640,360");
    // No button-up event was sent, yet the motion makes no touch.
    EXPECT_EQ(Frame({Motion(100, 500)}), "") << "the button counts as up until pressed again";
}

} // namespace
} // namespace platform
