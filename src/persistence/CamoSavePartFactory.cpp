/*
 * Both methods must name the same class, or saved parts would not match their type.
 */
#include "persistence/CamoSavePartFactory.h"

#include "persistence/MaterialSavePart.h"

std::type_index CamoSavePartFactory::SaveType() const { return typeid(MaterialSavePart); }

std::unique_ptr<ISavePart> CamoSavePartFactory::Create(platform::SceneObject& object) const {
    return MaterialSavePart::Create(object);
}
