#pragma once

// Something whose current state can be kept as the saved one.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual void Save() = 0;
};
