#pragma once

#include "persistence/ISavePartFactory.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {
class FieldReader;
}

class SavePartFactory;
using SavePartFactoryList = std::vector<std::shared_ptr<SavePartFactory>>;

// A configured kind of save part. Each factory produces parts of one C++ type, its SaveType; the game
// keeps at most one factory per type (ResourceManager).
class SavePartFactory : public ISavePartFactory {
public:
    virtual std::type_index SaveType() const = 0;

    // A factory by the name of its kind ("CamoSavePartFactory"); null for an unknown kind.
    static std::shared_ptr<SavePartFactory> OfKind(std::string_view kind);

    // Reads a list of factories from content. Each entry is an asset, either inline
    // ({"type": "CamoSavePartFactory"}) or the content file that holds it
    // ("assets/CamoSavePartFactory.json"). Bad entries fail with a ContentError.
    static void ReadList(platform::FieldReader& fields, std::string_view key, SavePartFactoryList& out);
};
