#pragma once

#include "app/StateSaveManager.h"
#include "gun/Gun.h"
#include "menu/GunsScriptable.h"
#include "persistence/SaveAndRestore.h"
#include "platform/ContentLibrary.h"
#include "platform/Material.h"
#include "platform/ObjectTemplate.h"
#include "platform/Renderer.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace builder_test {

using Change = std::function<void(nlohmann::json& gun)>;

// The object node at a path of names below the root ("Body/Stock").
inline nlohmann::json& Node(nlohmann::json& root, const std::string& path) {
    nlohmann::json* node = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        nlohmann::json* found = nullptr;
        for (auto& child : (*node)["children"])
            if (child["name"] == name) found = &child;
        if (!found) throw std::runtime_error("no node " + path);
        node = found;
        start = slash + 1;
    }
    return *node;
}
inline void SetMaterial(nlohmann::json& root, const std::string& path, const std::string& material) {
    for (auto& component : Node(root, path)["components"])
        if (component.contains("material")) component["material"] = material;
}
inline void AddComponent(nlohmann::json& root, const std::string& path, nlohmann::json component) {
    nlohmann::json& node = path.empty() ? root : Node(root, path);
    node["components"].push_back(std::move(component));
}

// The real AK of the game's content with `change` made to its template (builders added, a part's
// material swapped), its catalogue entry and its saved build restored, as the build scene has it.
inline platform::SceneObject& MakeAk(platform::Engine& engine, const Change& change) {
    nlohmann::json root = *engine.Content().Load("guns/Ak47.json");
    if (change) change(root);
    platform::SceneObject& gun = engine.Instantiate(platform::ObjectTemplate{
        std::make_shared<const nlohmann::json>(std::move(root)), "test-ak47.json", ""});
    const GunsScriptable catalogue =
        GunsScriptable::Parse(*engine.Content().Load(GunsScriptable::File), GunsScriptable::File);
    Need(gun.GetComponent<Gun>()).SetGunDetails(catalogue.Find("ak47"));
    Need(gun.GetComponent<SaveAndRestore>()).Init();
    return gun;
}

} // namespace builder_test

// The AK (MakeAk) with the game's resource manager.
class BuilderTest : public EngineTest {
protected:
    using Change = builder_test::Change;

    BuilderTest() { StartResources(); }

    void StartResources() { engine->Instantiate("managers/ResourceManager.json"); }

    static nlohmann::json& Node(nlohmann::json& root, const std::string& path) {
        return builder_test::Node(root, path);
    }
    static void SetMaterial(nlohmann::json& root, const std::string& path, const std::string& material) {
        builder_test::SetMaterial(root, path, material);
    }
    static void AddComponent(nlohmann::json& root, const std::string& path, nlohmann::json component) {
        builder_test::AddComponent(root, path, std::move(component));
    }

    // A fresh AK with `change` made to its template, its saved build restored.
    platform::SceneObject& NewGun(const Change& change = {}) { return builder_test::MakeAk(*engine, change); }

    // What the gun's builder does when the player finishes: the whole build is written again.
    void WriteBuild() {
        const SavePartFactoryList none;
        StateSaveManager::Instance().NotifyStateChanged(nullptr, &none);
    }

    platform::SceneObject& RestartWithGun(const Change& change = {}) {
        Restart();
        StartResources();
        return NewGun(change);
    }

    static platform::Renderer& RendererOf(platform::SceneObject& gun, const char* path) {
        return Need(Need(gun.Find(path)).GetComponent<platform::Renderer>());
    }
    static platform::Material& MaterialOf(platform::SceneObject& gun, const char* path) {
        return *RendererOf(gun, path).Material();
    }
};
