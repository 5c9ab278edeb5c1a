#pragma once

// A plain object (not a component) that its owner steps once per frame.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void Update() = 0;
};
