#pragma once

#include "persistence/ISavePart.h"

#include <memory>

// Captures one aspect of a scene object for a saved build.
class ISavePartFactory {
public:
    virtual ~ISavePartFactory() = default;
    // Null when the object has nothing of this kind to save.
    virtual std::unique_ptr<ISavePart> Create(platform::SceneObject& object) const = 0;
};
