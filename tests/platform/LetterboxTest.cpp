#include "platform/Letterbox.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(Letterbox, FitsTheGamesScreenIntoAnyWindowAndMapsPointsBothWays) {
    struct Case {
        glm::vec2 window;
        glm::vec2 origin;
        float scale;
    };
    const std::vector<Case> cases = {
        {{1280, 720}, {0, 0}, 1},
        {{1920, 1080}, {0, 0}, 1.5f},
        {{640, 360}, {0, 0}, 0.5f},
        {{1000, 1000}, {0, 218.75f}, 1000.f / 1280.f}, // bars above and below
        {{2000, 720}, {360, 0}, 1},                    // bars on the sides
        {{1280, 800}, {0, 40}, 1},
    };
    const glm::vec2 game(1280, 720);
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.window));
        const Letterbox box(game, c.window);
        EXPECT_NEAR(box.Origin().x, c.origin.x, 1e-3f);
        EXPECT_NEAR(box.Origin().y, c.origin.y, 1e-3f);
        EXPECT_NEAR(box.Scale(), c.scale, 1e-6f);
        // The window's top-left of the game's screen is the game's top-left: (0, 720) with y up.
        const glm::vec2 topLeft = box.WindowToGame(c.origin);
        EXPECT_NEAR(topLeft.x, 0, 1e-3f);
        EXPECT_NEAR(topLeft.y, 720, 1e-3f);
        const glm::vec2 bottomRight = box.WindowToGame(c.origin + game * c.scale);
        EXPECT_NEAR(bottomRight.x, 1280, 1e-3f);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
        for (glm::vec2 point : {glm::vec2(400, 300), glm::vec2(1, 719), glm::vec2(1279.5f, 0.5f)})
            EXPECT_LE(glm::distance(box.WindowToGame(box.GameToWindow(point)), point), 1e-3f) << glm::to_string(point);
    }
}

TEST(Letterbox, PointsOnTheBarsGoToTheNearestEdge) {
    const Letterbox box({1280, 720}, {1000, 1000});
    EXPECT_EQ(box.WindowToGame({500, 10}), glm::vec2(640, 720));   // above: the top edge
    EXPECT_EQ(box.WindowToGame({500, 990}), glm::vec2(640, 0));    // below: the bottom edge
    EXPECT_EQ(box.WindowToGame({-50, 500}), glm::vec2(0, 360));    // left of the window
}

} // namespace
} // namespace platform
