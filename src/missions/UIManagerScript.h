#pragma once

#include "core/ClassWide.h"
#include "missions/IHealthBar.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class ComponentRegistry;
}

// The mission's panels: the HUD, the pause panel, the game-over panel and the targets' health bars.
//   {"type": "UIManagerScript", "playPannel": "@GamePlay", "gameOverPannel": "@GameOver",
//    "pausePannelGO": "@Pause", "healthBarUIPrefab": "ui/HealthBar.json", "healBarPannelRect": "@HealthBars"}
class UIManagerScript : public platform::Component, public IHealthBarManager {
public:
    static UIManagerScript* Instance() { return _instance.Get().Get(); }

    // Time stands still and the pause panel shows.
    void Pause();
    // Plays the level again.
    void Reload();
    // Back to the level chooser.
    void MainMenu();
    IHealthBar* GetNewHealthBar() override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameOver();

    static inline ClassWide<platform::Ref<UIManagerScript>> _instance;

    platform::Ref<platform::SceneObject> playPannel;
    platform::Ref<platform::SceneObject> gameOverPannel;
    platform::Ref<platform::SceneObject> pausePannelGO;
    platform::Ref<platform::SceneObject> _BannerPanel;
    platform::ObjectTemplate healthBarUIPrefab;
    platform::Ref<platform::SceneObject> healBarPannelRect;
    platform::Subscription _gameOver;
};
