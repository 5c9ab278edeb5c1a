#include "menu/GunIcons.h"

#include "menu/GunsScriptable.h"
#include "menu/IGunDetailsTask.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/ObjectSnapshot.h"
#include "platform/SceneObject.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>

namespace {
// Where the copy stands while it is drawn: far outside any scene's view.
constexpr glm::vec3 Aside{0, -1000, 0};
} // namespace

std::shared_ptr<platform::Texture> GunIcons::Find(const std::string& gunId) {
    auto& icons = _icons.Get();
    const auto found = icons.find(gunId);
    return found == icons.end() ? nullptr : found->second;
}

std::shared_ptr<platform::Texture> GunIcons::Get(platform::Engine& engine, const IGunDetailsTask& gun) {
    const std::string id = gun.GunDetails().Id();
    auto& icons = _icons.Get();
    // Drawn before, or tried and found wanting: not again.
    if (const auto found = icons.find(id); found != icons.end()) return found->second;
    const platform::Camera* camera = platform::Camera::Main();
    const platform::ObjectTemplate& gunPrefab = gun.GunPrefab();
    if (gun.IsLoading() || !gunPrefab || !camera) return nullptr;
    const auto node = std::make_shared<const nlohmann::json>(
        nlohmann::json{{"name", "Icon_" + id},
                       {"template", gunPrefab.file},
                       {"transform", {{"position", {Aside.x, Aside.y, Aside.z}}}}});
    platform::Image pixels;
    try {
        platform::SceneObject& copy =
            engine.Instantiate(platform::ObjectTemplate{node, GunsScriptable::File, ""});
        pixels = platform::SnapshotObject(copy, *camera, engine.Graphics(), Size);
        // Gone before it runs a frame.
        copy.SetActive(false);
        engine.Destroy(copy);
    } catch (const platform::ContentError& error) {
        // The tile says why the gun cannot be shown; the icon stays away.
        engine.Log().Warning(std::string("No icon for ") + id + ": " + error.what());
        icons[id] = nullptr;
        return nullptr;
    }
    auto icon = std::make_shared<platform::Texture>("Icon_" + id, std::move(pixels));
    icons[id] = icon;
    return icon;
}
