#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Routine.h"

#include <array>
#include <string>

namespace platform {
class ComponentRegistry;
}

// The game's scenes in build order: a scene's build index is its place here.
inline constexpr std::array<const char*, 6> SceneBuildOrder = {
    "Loading", "MainMenu", "Build", "LevelChooser", "ShootingRange", "LoadingScreen"};

// Loads a scene by build index through the "LoadingScreen" scene, which stays over the game for at least
// `m_minDuration` seconds and half a second after the new scene is in. Lives on an object that survives
// scene loads (the game's managers). Content: {"type": "ScreenManager", "m_minDuration": 1.5}
class ScreenManager : public platform::Component {
public:
    // Fails for a number that is no build index.
    void GoLoading(int num);

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Routine Go(std::string scene);

    float m_minDuration = 1.5f;
};

// The manager of the "LoadingScreen" scene; its object stays over the next scene until it is unloaded.
// Content: {"type": "LoadingSceneManager"}
class LoadingSceneManager : public Singleton<LoadingSceneManager> {
public:
    // Takes the loading screen away.
    static void UnloadLoadingScene();

    static void Register(platform::ComponentRegistry& registry);
};
