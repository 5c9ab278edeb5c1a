#pragma once

// Something that builds itself over a few frames: callers start SetUp and wait for HasSetup.
class ISetUpAble {
public:
    virtual ~ISetUpAble() = default;
    virtual bool HasSetup() const = 0;
    virtual void SetUp() = 0;
};
