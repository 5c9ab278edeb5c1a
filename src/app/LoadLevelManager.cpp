/*
 * Stores the picked level before starting the load, so the number is already set when the main
 * menu comes in.
 */
#include "app/LoadLevelManager.h"

#include "app/SceneLoader.h"
#include "platform/ComponentRegistry.h"

void LoadLevelManager::LoadLevel(int lvl) {
    selectedLevel = lvl;
    SceneLoader::LoadScene("MainMenu", "Loading", false, 0.15f);
}

void LoadLevelManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<LoadLevelManager>("LoadLevelManager");
}
