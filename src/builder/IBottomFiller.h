#pragma once

// Where a panel on the bottom strip of the build screen stands: it has not taken the strip yet, holds it,
// or has handed it over for a while.
enum class BottomFillerState { None = 0, Filled = 1, Cleared = 2 };

// A panel that occupies the bottom strip of the build screen (the part browser). The UI manager asks it to
// give the strip up while another panel needs it, and to take it back afterwards.
class IBottomFiller {
public:
    virtual ~IBottomFiller() = default;
    virtual BottomFillerState CurrentBottomFillerState() const = 0;
    virtual void Clear() = 0;
    virtual void Fill() = 0;
};
