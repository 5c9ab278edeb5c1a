#pragma once

// Re-reads its state and redraws.
class IRefreshable {
public:
    virtual ~IRefreshable() = default;
    virtual void Refresh() = 0;
};
