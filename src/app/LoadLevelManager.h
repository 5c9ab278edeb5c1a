#pragma once

#include "core/Singleton.h"

namespace platform {
class ComponentRegistry;
}

// Remembers the mission level a player picked outside the level chooser and goes to the main menu
// behind the loading panel. The level is its number in the first level group; the mission catalogue reads
// it. Lives across scene loads. Content: {"type": "LoadLevelManager"}
class LoadLevelManager : public Singleton<LoadLevelManager> {
public:
    void LoadLevel(int lvl);
    // -1 until a level was picked.
    int SelectedLevel() const { return selectedLevel; }

    static void Register(platform::ComponentRegistry& registry);

private:
    int selectedLevel = -1;
};
