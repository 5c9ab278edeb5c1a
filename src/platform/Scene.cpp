#include "platform/Scene.h"

#include "platform/SceneObject.h"

#include <algorithm>

namespace platform {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : _roots)
        if (root->Name() == name && !root->IsDestroyed()) return root.get();
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    _roots.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject& object) {
    auto found = std::find_if(_roots.begin(), _roots.end(), [&](const auto& root) { return root.get() == &object; });
    if (found == _roots.end()) return nullptr;
    std::unique_ptr<SceneObject> taken = std::move(*found);
    _roots.erase(found);
    return taken;
}

} // namespace platform
