#pragma once

#include "persistence/IItem.h"

#include <memory>

namespace platform {
class Texture;
}

// A pattern the player can pick for a material's texture property.
class ITextureItem : public IItem {
public:
    virtual std::shared_ptr<platform::Texture> Texture() const = 0;
};
