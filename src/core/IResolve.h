#pragma once

#include <functional>

// Finishes or confirms pending work, then calls `onComplete` exactly once (possibly in a later frame).
class IResolve {
public:
    virtual ~IResolve() = default;
    virtual void Resolve(std::function<void()> onComplete) = 0;
};
