#pragma once

#include "persistence/ISavePart.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One scene object of a saved build: its name, its own active flag, what its save parts captured and
// its children in child order. A gun's build is the tree of its root object, kept in the preferences
// store as JSON text under "save_object" + the root object's name.
//
// The stored form, members in this order (missing strings are written as ""; a missing member reads as
// empty or false; members of other names are ignored):
//   {"name": "Stock", "isEnabled": true, "childs": [ <the same for each child> ],
//    "materialSaveParts": [{"materialName": "GunMetal",
//                           "propertyAndColors": [{"name": "_CamoRedTint", "color": {"r": 1, "g": 0, "b": 0,
//                           "a": 1}}], "propertyAndTextures": [{"name": "_DetailTex1", "textureName": ""}]}]}
// Only material save parts are written. Colours are written in the shortest form that reads back to the
// same 32-bit float.
class SaveNode {
public:
    static constexpr const char* SAVE_OBJECT = "save_object";
    // Deeper trees are refused when read, so that a damaged text cannot exhaust the stack.
    static constexpr int MaxDepth = 256;

    std::string name;
    bool isEnabled = false;
    std::vector<std::unique_ptr<ISavePart>> saveParts;
    std::vector<std::unique_ptr<SaveNode>> children;

    SaveNode* Parent() const { return _parent; }
    void SetParent(SaveNode* parent) { _parent = parent; }
    // The names from the root node down to this one joined with "/", root first; computed on first use.
    const std::string& FullPath() const;

    // Whether the store has a saved build under "save_object" + key.
    static bool HasSaveObject(std::string_view key);
    // The saved build; none when nothing or an empty text is stored. A text that cannot be read also gives
    // none, with a warning naming the key and what is wrong; the text itself stays in the store until a
    // new build replaces it. Parent links are not set.
    static std::unique_ptr<SaveNode> GetSaveNode(std::string_view key);
    // Writes the tree's stored form; true when it is on the disk.
    static bool SaveTheObject(std::string_view key, const SaveNode& tree);
    static bool RemoveTheObject(std::string_view key);

    // The stored form of a tree, and back. `Parse` gives none and says why in `problem` when the text is
    // not a saved build.
    static std::string ToText(const SaveNode& tree);
    static std::unique_ptr<SaveNode> Parse(std::string_view text, std::string* problem = nullptr);

private:
    SaveNode* _parent = nullptr;
    mutable std::optional<std::string> _fullPath;
};
