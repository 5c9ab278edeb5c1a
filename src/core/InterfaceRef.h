#pragma once

#include "platform/Object.h"

#include <cstddef>
#include <memory>

// A handle to something known only by one of its interfaces (a store, a finger, a pointer). It reads as
// empty once its target is gone: a target that is a scene object or component is followed through that
// object's life token; any other target through the `life` token it is given. A target with neither
// must outlive every handle to it (the real pointer, which lives as long as the program).
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* target, std::weak_ptr<const void> life = {}) : _target(target) {
        if (!target) return;
        if (const auto* object = dynamic_cast<const platform::Object*>(target)) life = object->LifeToken();
        _tracked = !IsUnset(life);
        _life = std::move(life);
    }

    I* Get() const { return _tracked && _life.expired() ? nullptr : _target; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }

    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const InterfaceRef& a, const I* b) { return a.Get() == b; }

private:
    // No token at all, as opposed to the token of something already gone.
    static bool IsUnset(const std::weak_ptr<const void>& life) {
        const std::weak_ptr<const void> none;
        return !life.owner_before(none) && !none.owner_before(life);
    }

    I* _target = nullptr;
    std::weak_ptr<const void> _life;
    bool _tracked = false;
};
