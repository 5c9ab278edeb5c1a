#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace platform {

// Base of every behaviour on a scene object. The engine calls the hooks below, in this order, and game
// code runs only inside them and inside the frame routines they start:
//
//   Awake      once, when the component exists and its object is first active in the hierarchy (even when
//              the component itself is disabled). Every component of the same template exists and its
//              references are resolved, but may not be awake yet. Parents wake before their children.
//   OnEnable   each time the component becomes enabled while its object is active (right after Awake the
//              first time). Subscribe to events here.
//   Start      once, before the component's first Update, at the start of the next frame.
//   Update     every frame while enabled and active, after Start.
//   LateUpdate every frame after every Update and after the frame routines have run.
//   OnDisable  each time it stops being enabled-and-active, and before OnDestroy. Unsubscribe here.
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed, if it was awake.
//
// Hooks may create and destroy objects; destruction only takes effect at the end of the frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Object() const { return *_object; }
    platform::Transform& Transform() const { return _object->Transform(); }
    platform::Engine& Engine() const { return _object->Engine(); }
    const std::string& Name() const { return _object->Name(); }

    // The name this type is registered under for content (or its C++ name when unregistered).
    const std::string& TypeName() const { return *_typeName; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _enabled && _object->ActiveInHierarchy(); }
    bool IsDestroyed() const { return _destroyed || _object->IsDestroyed(); }
    void Destroy();

    // Starts a frame routine owned by this component. It runs at once up to its first wait and stops when
    // this object is deactivated or destroyed, or when StopRoutine / StopAllRoutines is called.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& routine);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const {
        return _object->GetComponent<T>();
    }

    // The component's observable state for scene dumps, under the names of its own properties.
    virtual void WriteState(nlohmann::json& state) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class RoutineScheduler;
    friend class platform::Engine;
    friend class TemplateBuild;

    SceneObject* _object = nullptr;
    const std::string* _typeName = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _enabledActive = false; // OnEnable has run without a matching OnDisable
    bool _started = false;
    bool _destroyed = false;
    std::uint8_t _frameHooks = NoFrameHook; // the hooks its type overrides, ticked each frame
    std::uint32_t _typeSlot = 0;            // its own type's number for quick type checks
    int _routineCount = 0;
    std::size_t _updateSlot = 0; // where the engine's tick lists hold it
    std::size_t _lateUpdateSlot = 0;
};

} // namespace platform
