/*
 * Keeps a scene's root objects in one owning list: adding a root also points it back at this
 * scene, and lookup by name passes over destroyed roots.
 */
#include "platform/Scene.h"

#include "platform/SceneObject.h"


namespace platform {

Scene::~Scene() = default;

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (SceneObject* root : _roots.Walk())
        if (root->Name() == name && !root->IsDestroyed()) return root;
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    _roots.Add(std::move(object));
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject& object) {
    return _roots.Take(object);
}

} // namespace platform
