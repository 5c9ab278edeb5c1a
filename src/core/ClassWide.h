#pragma once

#include "platform/Engine.h"

#include <optional>

// A class-wide record (an `Instance`, a shared event, a generator) that belongs to the running engine:
// the first use inside an engine ties it to that engine, and the record is emptied when the engine ends,
// so the next run of the game starts without the previous run's records.
//
//   static inline ClassWide<platform::Ref<GunsManager>> _instance;
//   _instance.Get() = this;
//
// Main thread only: the first use in an engine registers with it.
template <class T>
class ClassWide {
public:
    ClassWide() = default;
    ClassWide(const ClassWide&) = delete;
    ClassWide& operator=(const ClassWide&) = delete;

    // The record, created with its default value when missing.
    T& Get() {
        Attach();
        if (!_value) _value.emplace();
        return *_value;
    }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

    void Reset() { _value.reset(); }

private:
    void Attach() {
        platform::Engine* engine = platform::Engine::CurrentOrNull();
        if (!engine || engine == _engine) return;
        _engine = engine;
        engine->AtEnd([this] {
            _value.reset();
            _engine = nullptr;
        });
    }

    std::optional<T> _value;
    platform::Engine* _engine = nullptr; // the engine that will clear the record
};
