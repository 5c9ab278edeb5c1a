/*
 * One scale, the smaller of the two axis ratios, serves both axes, and half the leftover space
 * becomes the origin. A 1280 x 720 game in a 1000 x 1000 window gets scale 0.78125, size 1000 x
 * 562.5 and origin (0, 218.75).
 */
#include "platform/Letterbox.h"

#include <algorithm>

namespace platform {

Letterbox::Letterbox(glm::vec2 gameSize, glm::vec2 windowSize) : _gameSize(glm::max(gameSize, glm::vec2(1.f))) {
    // Sides of at least 1 keep the scale above zero, since WindowToGame divides by it.
    windowSize = glm::max(windowSize, glm::vec2(1.f));
    _scale = std::min(windowSize.x / _gameSize.x, windowSize.y / _gameSize.y);
    _origin = (windowSize - _gameSize * _scale) * 0.5f;
}

glm::vec2 Letterbox::WindowToGame(glm::vec2 window) const {
    const glm::vec2 fromTopLeft = glm::clamp((window - _origin) / _scale, glm::vec2(0.f), _gameSize);
    return {fromTopLeft.x, _gameSize.y - fromTopLeft.y};
}

glm::vec2 Letterbox::GameToWindow(glm::vec2 game) const {
    return _origin + glm::vec2(game.x, _gameSize.y - game.y) * _scale;
}

} // namespace platform
