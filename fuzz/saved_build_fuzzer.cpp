// Feeds any bytes to the saved-build reader as the stored build of a gun, then opens the build scene on
// it: the gun's saved-build component reads the text and puts it back onto a small gun. Besides crashes
// and undefined behaviour, it stops on a broken promise: a text that reads as a build is written back as
// a text that reads as the very same build (colours to the bit), and a text that does not read is left
// in the store as it was.

#include "app/GameSetup.h"
#include "persistence/MaterialSavePart.h"
#include "persistence/PersistenceComponents.h"
#include "persistence/PrefManager.h"
#include "persistence/SaveAndRestore.h"
#include "persistence/SaveNode.h"
#include "platform/Engine.h"
#include "support/SimulatedFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* GunJson = R"({
  "name": "Gun_ak47",
  "components": [{ "type": "SaveAndRestore", "ignoreNames": ["Scope"] }],
  "children": [{ "name": "Body", "children": [
    { "name": "Stock", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "CamoTiger" }] },
    { "name": "Grip", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "GunMetal" }] },
    { "name": "Scope" }, { "name": "Rail" }, { "name": "Rail" }
  ] }]
})";

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n  %s\n", what, detail.c_str());
    std::abort();
}

// Bit for bit: a colour that read as -0 or a denormal must come back as the same.
bool SameBits(const SaveNode& a, const SaveNode& b) {
    if (a.name != b.name || a.isEnabled != b.isEnabled || a.children.size() != b.children.size() ||
        a.saveParts.size() != b.saveParts.size())
        return false;
    for (std::size_t i = 0; i < a.saveParts.size(); ++i) {
        const auto& first = dynamic_cast<const MaterialSavePart&>(*a.saveParts[i]);
        const auto& second = dynamic_cast<const MaterialSavePart&>(*b.saveParts[i]);
        if (first.materialName != second.materialName ||
            first.propertyAndTextures != second.propertyAndTextures ||
            first.propertyAndColors.size() != second.propertyAndColors.size())
            return false;
        for (std::size_t c = 0; c < first.propertyAndColors.size(); ++c)
            if (first.propertyAndColors[c].name != second.propertyAndColors[c].name ||
                std::memcmp(&first.propertyAndColors[c].color, &second.propertyAndColors[c].color,
                            sizeof(glm::vec4)) != 0)
                return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameBits(*a.children[i], *b.children[i])) return false;
    return true;
}

// A started game of its own for each input, so that one input leaves nothing behind for the next.
std::unique_ptr<platform::Engine> StartGame() {
    platform::EngineOptions options;
    options.dataFolder = "/device/data";
    options.echoLog = false;
    options.fileSystem = std::make_shared<SimulatedFileSystem>();
    auto engine = std::make_unique<platform::Engine>(options);
    RegisterGame(*engine);
    engine->Instantiate("managers/ResourceManager.json");
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::unique_ptr<SaveNode> tree = SaveNode::Parse(text, &problem);
    if (tree) {
        const std::string written = SaveNode::ToText(*tree);
        const std::unique_ptr<SaveNode> again = SaveNode::Parse(written, &problem);
        if (!again) Fail("a written build does not read back", problem);
        if (!SameBits(*tree, *again)) Fail("a written build reads back as another build", written);
        if (SaveNode::ToText(*again) != written) Fail("writing a build twice gives two texts", written);
    }

    // The build scene on that text as the store keeps it (bytes that are not UTF-8 become U+FFFD).
    const std::unique_ptr<platform::Engine> engine = StartGame();
    if (!PrefManager::SetString("save_objectGun_ak47", text)) Fail("the text could not be stored", text);
    const std::string stored = PrefManager::GetString("save_objectGun_ak47");
    platform::SceneObject& gun = engine->Instantiate(platform::ObjectTemplate{
        std::make_shared<const nlohmann::json>(nlohmann::json::parse(GunJson)), "gun.json", ""});
    SaveAndRestore& saver = *gun.GetComponent<SaveAndRestore>();
    saver.Init();
    if (!saver.Initialized() || !saver.CurrentSaveNode()) Fail("the gun has no build after Init", text);
    if (PrefManager::GetString("save_objectGun_ak47") != stored)
        Fail("reading the build changed the stored text", text);
    return 0;
}
