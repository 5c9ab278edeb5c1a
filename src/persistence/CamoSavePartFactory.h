#pragma once

#include "persistence/SavePartFactory.h"

// Saves each renderer's material with its camouflage tints and pattern (MaterialSavePart).
class CamoSavePartFactory : public SavePartFactory {
public:
    std::type_index SaveType() const override;
    std::unique_ptr<ISavePart> Create(platform::SceneObject& object) const override;
};
