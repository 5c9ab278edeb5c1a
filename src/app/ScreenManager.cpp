/*
 * Switches scenes by way of an intermediate loading scene. A routine first waits for that scene to
 * be in, then starts the real load with activation held back, waits out the minimum time, lets the
 * new scene in and finally destroys the loading screen's object. The routine spans several scene
 * changes, so the component that runs it has to outlive them.
 */
#include "app/ScreenManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

void ScreenManager::GoLoading(int num) {
    if (num < 0 || num >= static_cast<int>(SceneBuildOrder.size()))
        throw platform::Error("No scene has the build index " + std::to_string(num));
    StartRoutine(Go(SceneBuildOrder[static_cast<std::size_t>(num)]));
}

// The name is taken by value because the routine goes on after GoLoading has returned; a reference
// could dangle across the waits.
platform::Routine ScreenManager::Go(std::string scene) {
    auto screen = Engine().Scenes().LoadSceneAsync("LoadingScreen");
    co_await platform::Until{[loading = screen.get()] { return loading->IsDone(); }};
    auto operation = Engine().Scenes().LoadSceneAsync(scene);
    operation->SetAllowSceneActivation(false);
    if (!operation->IsDone()) co_await platform::NextFrame{};
    // The minimum counts from here, after the loading screen is in, so the time spent loading that
    // screen comes on top of it.
    const double end = Engine().Clock().Time() + m_minDuration;
    while (Engine().Clock().Time() < end) co_await platform::NextFrame{};
    operation->SetAllowSceneActivation(true);
    co_await platform::Seconds{0.5f};
    LoadingSceneManager::UnloadLoadingScene();
}

void ScreenManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<ScreenManager>("ScreenManager",
                                     [](ScreenManager& manager, platform::FieldReader& fields) {
                                         fields.Read("m_minDuration", manager.m_minDuration);
                                     });
}

void LoadingSceneManager::UnloadLoadingScene() {
    // Does nothing when no loading screen exists.
    if (LoadingSceneManager* manager = Instance()) manager->Engine().Destroy(manager->Object());
}

void LoadingSceneManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<LoadingSceneManager>("LoadingSceneManager");
}
