#pragma once

// Switches an object's behaviour on or off.
class IActivable {
public:
    virtual ~IActivable() = default;
    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;
};
