#include "app/GameManager.h"

#include "app/SceneLoader.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

void GameManager::LoadScene(const std::string& scene, bool WithLoadingPanel) {
    platform::Engine& engine = platform::Engine::Current();
    engine.Clock().SetTimeScale(1);
    if (WithLoadingPanel)
        SceneLoader::LoadScene(scene, "Loading", false, 0.15f);
    else
        engine.Scenes().LoadScene(scene);
}

void GameManager::LoadBuildScene(const std::string& gunId) {
    platform::Engine& engine = platform::Engine::Current();
    engine.Clock().SetTimeScale(1);
    BuildLoadGunDetails().gunId = gunId;
    auto operation = engine.Scenes().LoadSceneAsync("Build");
    operation->SetAllowSceneActivation(false);
    // The manager paces the activation; without one the scene comes in as soon as it is built.
    if (GameManager* manager = Instance())
        manager->StartRoutine(ActivateWhenBuilt(std::move(operation)));
    else
        operation->SetAllowSceneActivation(true);
}

platform::Routine GameManager::ActivateWhenBuilt(std::shared_ptr<platform::AsyncOperation> operation) {
    while (!operation->IsDone()) {
        if (operation->Progress() >= 0.9f) operation->SetAllowSceneActivation(true);
        co_await platform::NextFrame{};
    }
}

void GameManager::LoadMenu() { SceneLoader::LoadScene("MainMenu", "Loading...", true, 2); }

void GameManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<GameManager>("GameManager");
}
