/*
 * Moves components through their hooks, with the flags _awake, _enabledActive and _started
 * deciding which hooks are still due. Activate and Deactivate walk a subtree and hand each
 * component to Awake, Enable or Disable, which call the hook through Invoke. Enable does not call
 * Start; it queues the component in the engine's _pendingStart. Since a hook can change the very
 * lists being walked, the walks go over copied Refs and check each one again before use.
 */
#include "platform/Lifecycle.h"

#include "platform/Component.h"
#include "platform/Engine.h"

#include <exception>
#include <string>

namespace platform {

template <class Hook>
void Lifecycle::Invoke(Component& component, std::string_view hookName, Hook&& hook) {
    // The component outlives the hook: what the hook destroys waits for the end of a frame.
    Engine& engine = component.Engine();
    // A counter rather than a flag, because a hook can set off further hooks, for example by
    // activating another object. The catch clauses absorb what the hook throws, so the decrement
    // is still reached.
    ++engine._gameCodeRunning;
    auto report = [&](std::string_view what) {
        Log().Error(component.TypeName() + "." + std::string(hookName) + " on '" + component.Object().Path() +
                    "': " + std::string(what));
    };
    try {
        hook();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("an exception that is not a std::exception");
    }
    --engine._gameCodeRunning;
}

void Lifecycle::Awake(Component& component) {
    if (component._awake || component.IsDestroyed()) return;
    // Set before the hook runs, so a nested call returns at once and an Awake that throws is not
    // tried again.
    component._awake = true;
    Invoke(component, "Awake", [&] { component.Awake(); });
}

void Lifecycle::Enable(Component& component) {
    if (component._enabledActive || !component._awake || component.IsDestroyed()) return;
    if (!component.IsActiveAndEnabled()) return;
    component._enabledActive = true;
    // Start is left to the engine's queue; a component that has already started is not queued
    // again when re-enabled.
    if (!component._started) component.Engine()._pendingStart.emplace_back(&component);
    Invoke(component, "OnEnable", [&] { component.OnEnable(); });
}

// OnDisable runs only after a matching Enable, so calling this on a component that is not enabled
// does nothing.
void Lifecycle::Disable(Component& component) {
    if (!component._enabledActive) return;
    component._enabledActive = false;
    Invoke(component, "OnDisable", [&] { component.OnDisable(); });
}

void Lifecycle::Start(Component& component) {
    // Set before the hook, so a later Enable does not queue the component again even if Start
    // threw.
    component._started = true;
    Invoke(component, "Start", [&] { component.Start(); });
}

void Lifecycle::Update(Component& component) { Invoke(component, "Update", [&] { component.Update(); }); }

void Lifecycle::LateUpdate(Component& component) {
    Invoke(component, "LateUpdate", [&] { component.LateUpdate(); });
}

void Lifecycle::Activate(SceneObject& object) {
    if (object.IsDestroyed()) return;
    // Hooks may add components or children; walk what was there when the object woke.
    std::vector<Ref<Component>> components;
    for (const auto& component : object._components) components.emplace_back(component.get());
    for (const auto& ref : components) {
        Component* component = ref.Get();
        // Checked for each component, because an earlier hook may have destroyed this one or
        // switched the object off.
        if (!component || !object.ActiveInHierarchy()) continue;
        // Each component is woken and enabled before the next one wakes, so an OnEnable can run
        // before a later sibling's Awake.
        Awake(*component);
        Enable(*component);
    }
    std::vector<Ref<SceneObject>> children;
    for (SceneObject* child : object._children.Walk()) children.emplace_back(child);
    for (const auto& ref : children)
        if (SceneObject* child = ref.Get(); child && child->ActiveInHierarchy()) Activate(*child);
}

void Lifecycle::Deactivate(SceneObject& object) {
    std::vector<Ref<Component>> components;
    for (const auto& component : object._components) components.emplace_back(component.get());
    for (const auto& ref : components) {
        Component* component = ref.Get();
        if (!component) continue;
        // Done outside Disable, which returns early for a component that is not enabled and would
        // leave its routines running.
        component->Engine().Routines().StopAll(*component);
        Disable(*component);
    }
    std::vector<Ref<SceneObject>> children;
    for (SceneObject* child : object._children.Walk()) children.emplace_back(child);
    // Tests the child's own switch, as the parent is already inactive here; a child switched off
    // by itself has nothing left to disable.
    for (const auto& ref : children)
        if (SceneObject* child = ref.Get(); child && child->ActiveSelf()) Deactivate(*child);
}

void Lifecycle::Attached(Component& component) {
    if (!component.Object().ActiveInHierarchy()) return;
    Awake(component);
    Enable(component);
}

void Lifecycle::EnabledChanged(Component& component) {
    // A component that has not woken yet is left to Activate or Attached, which wake it before
    // enabling it.
    if (!component._awake) return;
    if (component.IsActiveAndEnabled())
        Enable(component);
    else
        Disable(component);
}

void Lifecycle::TearDown(Component& component) {
    component.Engine().Routines().StopAll(component);
    Disable(component);
    if (component._awake) Invoke(component, "OnDestroy", [&] { component.OnDestroy(); });
    // Repeated because OnDisable or OnDestroy may have started new routines.
    component.Engine().Routines().StopAll(component);
}

} // namespace platform
