#pragma once

#include "persistence/IItem.h"

#include <glm/glm.hpp>

// A colour swatch the player can pick for a material property.
class IColorItem : public IItem {
public:
    // RGBA, 0..1 per channel.
    virtual glm::vec4 color() const = 0;
};
