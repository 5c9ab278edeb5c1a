#pragma once

#include <glm/glm.hpp>

// A health bar that follows a target on the HUD.
class IHealthBar {
public:
    virtual ~IHealthBar() = default;
    // Places the bar above the target's point with `health` (0 to 1) shown, hidden until it changes.
    virtual void Init(glm::vec3 position, float health) = 0;
    virtual void UpdateHealth(glm::vec3 position, float health) = 0;
    // Fades the bar out and removes it.
    virtual void OnDead() = 0;
};

class IHealthBarManager {
public:
    virtual ~IHealthBarManager() = default;
    // A new bar on the HUD; null when the HUD has no place for one.
    virtual IHealthBar* GetNewHealthBar() = 0;
};
