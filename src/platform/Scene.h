#pragma once

#include "platform/ObjectList.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneObject;

enum class LoadSceneMode { Single };

// A named set of root objects. The engine keeps the active scene and one more that holds the objects that
// survive scene loads.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    // The roots in order, without a copy (as SceneObject::Children).
    ObjectList::View Roots() const { return _roots.Walk(); }
    std::size_t RootCount() const { return _roots.Count(); }
    SceneObject* FindRoot(std::string_view name) const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class SceneManager;

    void AddRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject& object);

    std::string _name;
    ObjectList _roots;
};

} // namespace platform
