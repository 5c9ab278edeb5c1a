#pragma once

#include <string_view>

namespace platform {

class Component;
class SceneObject;

// Calls the component hooks in their contracted order as objects and components come and go. Used by the
// engine, scene objects and components only.
class Lifecycle {
public:
    // The object has just become active in the hierarchy: wakes and enables its subtree, parents first.
    static void Activate(SceneObject& object);
    // The object has just stopped being active in the hierarchy: disables its subtree and stops routines.
    static void Deactivate(SceneObject& object);
    // A component was added to an object that is already live.
    static void Attached(Component& component);
    static void EnabledChanged(Component& component);
    // Runs OnDisable and OnDestroy of a component that is about to be deleted.
    static void TearDown(Component& component);

    // Runs one hook, reporting an escaping error in the debug log instead of ending the frame.
    template <class Hook>
    static void Invoke(Component& component, std::string_view hookName, Hook&& hook);

    static void Awake(Component& component);
    static void Enable(Component& component);
    static void Disable(Component& component);
    static void Start(Component& component);
    static void Update(Component& component);
    static void LateUpdate(Component& component);
};

} // namespace platform
