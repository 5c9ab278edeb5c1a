#include "platform/SceneObject.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/Lifecycle.h"
#include "platform/Scene.h"

#include <algorithm>

namespace platform {

SceneObject::SceneObject(platform::Engine& engine, platform::Scene& scene, std::string name)
    : _engine(engine), _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children go first, then components, so that nothing below outlives what it belongs to.
    _children.Clear();
    // All components leave the engine before the first is destroyed, so none is still registered
    // while its siblings are torn down.
    for (auto& component : _components) _engine.Unregister(*component);
    _components.clear();
}

platform::Scene& SceneObject::Scene() const {
    const SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    return *root->_scene;
}

// Objects still being built count as inactive, along with everything below them, whatever their
// own flags say.
bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object; object = object->_parent)
        if (!object->_activeSelf || object->_constructing) return false;
    return true;
}

bool SceneObject::UnderConstruction() const {
    for (const SceneObject* object = this; object; object = object->_parent)
        if (object->_constructing) return true;
    return false;
}

void SceneObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    // This must be read before the flag changes. Under an inactive parent both answers are false,
    // so the flag is stored and Lifecycle isn't called.
    const bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    const bool isActive = ActiveInHierarchy();
    if (!wasActive && isActive)
        Lifecycle::Activate(*this);
    else if (wasActive && !isActive)
        Lifecycle::Deactivate(*this);
}

SceneObject& SceneObject::Root() {
    SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    return *root;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* object = _parent; object; object = object->_parent)
        if (object == &ancestor) return true;
    return false;
}

bool SceneObject::ComesBefore(const SceneObject& other) const {
    if (this == &other || IsDescendantOf(other)) return false;
    if (other.IsDescendantOf(*this)) return true;
    // Below their nearest common ancestor (or among the roots), the two sides are siblings in one list,
    // ordered by their slots there.
    auto ancestors = [](const SceneObject& object) {
        std::vector<const SceneObject*> chain;
        for (const SceneObject* at = &object; at; at = at->_parent) chain.push_back(at);
        return chain;
    };
    const std::vector<const SceneObject*> mine = ancestors(*this);
    const std::vector<const SceneObject*> theirs = ancestors(other);
    // Both chains are read from the root down. Neither object is an ancestor of the other at this
    // point, so the chains part before either ends; for A/B/C and A/D the slots of B and D are
    // compared.
    auto a = mine.rbegin();
    auto b = theirs.rbegin();
    while (*a == *b) ++a, ++b;
    return (*a)->_slot < (*b)->_slot;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent == this || (parent && parent->IsDescendantOf(*this)))
        throw Error("Cannot parent '" + _name + "' under itself or its own child");

    // World values are read now because they depend on the parent that is about to change.
    const glm::vec3 position = _transform.Position();
    const glm::quat rotation = _transform.Rotation();
    const glm::vec3 scale = _transform.LossyScale();
    const bool wasActive = ActiveInHierarchy();

    // A child's own scene pointer is stale (only roots keep theirs): take the scene before leaving the root.
    platform::Scene& scene = Scene();
    std::unique_ptr<SceneObject> self = _parent ? _parent->DetachChild(*this) : scene.TakeRoot(*this);
    _parent = parent;
    if (parent) {
        parent->_children.Add(std::move(self));
    } else {
        scene.AddRoot(std::move(self));
    }

    if (worldPositionStays) {
        _transform.SetPosition(position);
        _transform.SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->Transform().LossyScale() : glm::vec3(1.f);
        glm::vec3 local = scale;
        // World scale divided by the parent's gives the local scale: 6 under a parent of 2 becomes
        // 3. Where the parent's is zero the division is skipped and the world value is used as it
        // is.
        for (int axis = 0; axis < 3; ++axis)
            if (parentScale[axis] != 0.f) local[axis] = scale[axis] / parentScale[axis];
        _transform.SetLocalScale(local);
    }

    // Lifecycle runs last, when parent and transform have their final values. Moving an active
    // object under an inactive parent deactivates it.
    const bool isActive = ActiveInHierarchy();
    if (!wasActive && isActive)
        Lifecycle::Activate(*this);
    else if (wasActive && !isActive)
        Lifecycle::Deactivate(*this);
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject& child) {
    std::unique_ptr<SceneObject> detached = _children.Take(child);
    if (detached) detached->_parent = nullptr;
    return detached;
}

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const SceneObject* object = _parent; object; object = object->_parent) path = object->_name + "/" + path;
    return path;
}

// An empty path gives the object itself, and empty or "." segments are skipped, so a leading slash
// has no effect. For "../arm/hand" the search climbs to the parent, then goes down to arm and
// hand. Going above a root, or a name that isn't found, ends in null.
SceneObject* SceneObject::Find(std::string_view relativePath) {
    SceneObject* current = this;
    while (!relativePath.empty() && current) {
        const auto slash = relativePath.find('/');
        const std::string_view segment = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        SceneObject* next = nullptr;
        if (segment == "..") {
            next = current->_parent;
        } else {
            for (SceneObject* child : current->_children.Walk())
                if (child->_name == segment && !child->_destroyed) {
                    next = child;
                    break;
                }
        }
        current = next;
    }
    return current;
}

// The search is depth first and starts with the object itself. A destroyed object is not returned,
// but its children are still searched.
SceneObject* SceneObject::FindInChildren(std::string_view name) {
    if (_name == name && !_destroyed) return this;
    for (SceneObject* child : _children.Walk())
        if (SceneObject* found = child->FindInChildren(name)) return found;
    return nullptr;
}

void SceneObject::Destroy() { _engine.Destroy(*this); }

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& component : _components)
        if (component->TypeName() == typeName && !component->_destroyed) return component.get();
    return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t frameHooks,
                         std::uint32_t typeSlot) {
    Component& attached = *component;
    attached._object = this;
    attached._typeName = _engine.TypeNameOf(type);
    attached._frameHooks = frameHooks;
    attached._typeSlot = typeSlot;
    _components.push_back(std::move(component));
    _engine.Register(attached);
    Lifecycle::Attached(attached);
}

} // namespace platform
