/*
 * Runs the mission's pause and game-over screens and hands out health bars. The back key reaches
 * Pause through Update, while the end of the mission arrives by the LevelManager event that is
 * subscribed between OnEnable and OnDisable. Pause stops the clock, so both ways out of the scene
 * here, Reload and MainMenu, start it again.
 */
#include "missions/UIManagerScript.h"

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "missions/HealthBarScript.h"
#include "missions/LevelManager.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"

void UIManagerScript::Awake() { _instance.Get() = platform::Ref<UIManagerScript>(this); }

void UIManagerScript::OnEnable() {
    _gameOver = platform::Subscription(LevelManager::OnGameOver(), [this] { OnGameOver(); });
}

// The callback holds a plain this, so it must not stay subscribed once the component is off.
void UIManagerScript::OnDisable() { _gameOver.Reset(); }

// The pause panel is hidden so that the two never show together. The aim is looked up by its type
// name, which spares this code its header, and a missing level, rifle or aim just skips the step.
void UIManagerScript::OnGameOver() {
    if (gameOverPannel) gameOverPannel->SetActive(true);
    if (pausePannelGO) pausePannelGO->SetActive(false);
    // The aim stays where the mission ended.
    if (LevelManager* level = LevelManager::Instance())
        if (platform::SceneObject* rifle = level->RifleObject())
            if (platform::Component* aim = rifle->GetComponentByTypeName("ToughScriptForSnipper"))
                aim->SetEnabled(false);
}

void UIManagerScript::Update() {
    if (!Engine().Input().BackPressed()) return;
    const PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    const bool popUpShowing = popUp && popUp->Showing();
    const LevelManager* level = LevelManager::Instance();
    // With no LevelManager the mission counts as still running, so back can pause it.
    const bool over = level != nullptr && level->isGameOver;
    // Paused already: the pause panel takes the key and resumes.
    if (!popUpShowing && !over && !(pausePannelGO && pausePannelGO->ActiveSelf())) Pause();
}

void UIManagerScript::Pause() {
    Engine().Clock().SetTimeScale(0);
    if (pausePannelGO) pausePannelGO->SetActive(true);
}

void UIManagerScript::Reload() {
    // The scale goes back to 1 because Pause leaves it at 0, and the reloaded level would
    // otherwise start frozen.
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene(Engine().Scenes().ActiveScene().Name());
}

void UIManagerScript::MainMenu() {
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene("LevelChooser");
}

// Gives null when the prefab or its panel is not set, so callers must check. Each call makes a new
// bar under the panel; none is reused.
IHealthBar* UIManagerScript::GetNewHealthBar() {
    if (!healthBarUIPrefab || !healBarPannelRect) return nullptr;
    platform::SceneObject& bar = Engine().Instantiate(healthBarUIPrefab, healBarPannelRect.Get());
    return bar.GetComponent<HealthBarScript>();
}

void UIManagerScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<UIManagerScript>("UIManagerScript",
                                       [](UIManagerScript& ui, platform::FieldReader& fields) {
                                           // Read leaves a field optional, which is why the
                                           // methods test each panel before using it.
                                           fields.Read("playPannel", ui.playPannel);
                                           fields.Read("gameOverPannel", ui.gameOverPannel);
                                           fields.Read("pausePannelGO", ui.pausePannelGO);
                                           fields.Read("_BannerPanel", ui._BannerPanel);
                                           fields.Read("healthBarUIPrefab", ui.healthBarUIPrefab);
                                           fields.Read("healBarPannelRect", ui.healBarPannelRect);
                                       });
}
