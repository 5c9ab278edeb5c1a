#pragma once

// Something that initialises on request, possibly over several frames. `Init` starts it; `Initialized`
// turns true once it has finished. Callers that must wait poll `Initialized` once per frame.
//
// The plain form is IInitializable<>; IInitializable<T> takes one argument (the build panel takes the
// gun's builder, the build scene's UI manager its start parameters).
template <class T = void>
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual bool Initialized() const = 0;
    virtual void Init(T t) = 0;
};

template <>
class IInitializable<void> {
public:
    virtual ~IInitializable() = default;
    virtual bool Initialized() const = 0;
    virtual void Init() = 0;
};
