#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// Throws the programming error for going through an empty handle (defined beside platform::Error).
[[noreturn]] void ThrowEmptyRef();

// Base of everything that lives in a scene (scene objects and components). Its life token lets handles
// notice that the object is gone.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const void> LifeToken() const { return _life; }

private:
    std::shared_ptr<const char> _life = std::make_shared<const char>('\0');
};

// A handle to a scene object or component that reads as empty once its target has been destroyed.
// It never keeps its target alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    // Going through an empty handle is a programming error: it throws instead of touching freed memory.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = Get();
        if (!target) ThrowEmptyRef();
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }

    void Reset(T* target = nullptr) {
        _target = target;
        _life = target ? static_cast<const Object*>(target)->LifeToken() : std::weak_ptr<const void>{};
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

} // namespace platform
