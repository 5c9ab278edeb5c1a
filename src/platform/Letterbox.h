#pragma once

#include <glm/glm.hpp>

namespace platform {

// Fits the game's screen (1280 x 720, 16:9) into a window of any shape: as large as fits, centred, with
// black bars on the two sides that are left over. Window points are pixels from the window's top-left
// corner, y down; game points are pixels of the game's screen from its bottom-left corner, y up.
class Letterbox {
public:
    Letterbox(glm::vec2 gameSize, glm::vec2 windowSize);

    // Where the game's screen lies in the window: top-left corner and size, window pixels.
    glm::vec2 Origin() const { return _origin; }
    glm::vec2 Size() const { return _gameSize * _scale; }
    // Window pixels per game pixel.
    float Scale() const { return _scale; }

    // A point on the bars maps to the nearest edge of the game's screen.
    glm::vec2 WindowToGame(glm::vec2 window) const;
    glm::vec2 GameToWindow(glm::vec2 game) const;

private:
    glm::vec2 _gameSize;
    glm::vec2 _origin;
    float _scale;
};

} // namespace platform
