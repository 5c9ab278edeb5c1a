#pragma once

#include <functional>
#include <string>

// An extra action a gun offers on the simulate-mode panel (the launcher's hammer), with its button's name.
struct GunAction {
    std::function<void()> Action;
    std::string Name;
};
