#pragma once

#include "platform/ComponentCast.h"
#include "platform/FrameHooks.h"
#include "platform/Object.h"
#include "platform/ObjectList.h"
#include "platform/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Component;
class Engine;
class Scene;

// A named node of a scene: tag, layer, active flag, parent and children, a transform and components.
// Created and destroyed through the Engine; destruction is deferred to the end of the frame.
class SceneObject final : public Object {
public:
    SceneObject(platform::Engine& engine, platform::Scene& scene, std::string name);
    ~SceneObject() override;

    platform::Engine& Engine() const { return _engine; }
    platform::Scene& Scene() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // Own flag, and the effective one: active only when this and every ancestor are active.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    platform::Transform& Transform() { return _transform; }
    const platform::Transform& Transform() const { return _transform; }

    SceneObject* Parent() const { return _parent; }
    SceneObject& Root();
    std::size_t ChildCount() const { return _children.Count(); }
    SceneObject& Child(std::size_t index) const { return _children.At(index); }
    // The children in order, without a copy; children destroyed during the walk are skipped, children
    // added during it are not visited.
    ObjectList::View Children() const { return _children.Walk(); }
    // Moves this object under `parent` (or to the scene's roots when null). With `worldPositionStays`
    // the object keeps its place in the world; otherwise it keeps its local values.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    bool IsDescendantOf(const SceneObject& ancestor) const;
    // Whether a depth-first walk of the scene (parents before children, siblings in order) reaches this
    // object before `other`. Objects of different scenes are in no order.
    bool ComesBefore(const SceneObject& other) const;

    // Names of this object and its ancestors joined with "/", root first.
    std::string Path() const;
    // Finds a descendant by a relative path of child names ("Body/Trigger"); "" or "." is this object.
    SceneObject* Find(std::string_view relativePath);
    // First descendant (depth first, this object included) with that name.
    SceneObject* FindInChildren(std::string_view name);

    bool IsDestroyed() const { return _destroyed; }
    void Destroy();

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        // Numbered once per type, not once per component.
        static const std::uint32_t typeSlot = detail::ComponentTypeSlot(typeid(T));
        Attach(std::move(component), typeid(T), FrameHooksOf<T>(), typeSlot);
        return added;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (auto* typed = As<T>(component.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components)
            if (auto* typed = As<T>(component.get())) found.push_back(typed);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        return FirstInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> found;
        if (includeInactive || ActiveInHierarchy()) CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() {
        for (SceneObject* object = this; object; object = object->_parent)
            if (T* found = object->GetComponent<T>()) return found;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class platform::Engine;
    friend class platform::Scene;
    friend class ObjectList;
    friend class Lifecycle;
    friend class TemplateBuild;

    // `component` as a T, or null. C is Component, left to deduction so that this header needs only its name.
    template <class T, class C>
    static T* As(C* component) {
        return detail::CastComponent<T>(component, component->_typeSlot);
    }

    // The walks below start at an object already known to be active in the hierarchy (or with inactive
    // ones included), so each child adds only its own flags instead of walking up to the root again.
    bool ActiveUnderActiveParent() const { return _activeSelf && !_constructing; }
    template <class T>
    T* FirstInChildren(bool includeInactive) {
        if (T* own = GetComponent<T>()) return own;
        for (SceneObject* child : _children.Walk())
            if (includeInactive || child->ActiveUnderActiveParent())
                if (T* found = child->template FirstInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) {
        for (const auto& component : _components)
            if (auto* typed = As<T>(component.get())) found.push_back(typed);
        for (SceneObject* child : _children.Walk())
            if (includeInactive || child->ActiveUnderActiveParent())
                child->template CollectInChildren<T>(found, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t frameHooks,
                std::uint32_t typeSlot);
    std::unique_ptr<SceneObject> DetachChild(SceneObject& child);
    // Objects being built from a template stay out of the lifecycle until the whole tree is ready.
    bool UnderConstruction() const;

    platform::Engine& _engine;
    platform::Scene* _scene; // kept by roots only: a child belongs to its root's scene
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyed = false;
    bool _constructing = false;
    SceneObject* _parent = nullptr;
    std::size_t _slot = 0; // where this object sits in its parent's children or its scene's roots
    platform::Transform _transform{*this};
    ObjectList _children;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace platform
