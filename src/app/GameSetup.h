#pragma once

namespace platform {
class Engine;
}

// The scene the game opens with.
inline constexpr const char* StartSceneName = "Loading";

// Registers every component type that content may name, and the scenes built in code.
void RegisterGame(platform::Engine& engine);
