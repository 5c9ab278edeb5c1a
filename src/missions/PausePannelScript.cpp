/*
 * Runs the pause panel's three ways out: restart the active scene, go to the level chooser, or
 * hide the panel and play on. Each of them sets the clock's time scale back to 1, and the Back
 * button acts as resume.
 */
#include "missions/PausePannelScript.h"

#include "app/SceneEvent.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

void PausePannelScript::LateUpdate() {
    // Back is ignored in the first LateUpdate after the panel appears, so a press still reported
    // in that frame cannot close it at once.
    const bool shown = _shownLastFrame;
    _shownLastFrame = true;
    if (shown && Engine().Input().BackPressed()) ResumeBtn();
}

void PausePannelScript::RestartBtn() {
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene(Engine().Scenes().ActiveScene().Name());
}

void PausePannelScript::MainMenu() {
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene("LevelChooser");
}

void PausePannelScript::ResumeBtn() {
    Engine().Clock().SetTimeScale(1);
    // Cleared so that the next showing skips its first frame again.
    _shownLastFrame = false;
    Object().SetActive(false);
}

void PausePannelScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<PausePannelScript>("PausePannelScript");
    SceneEvent::RegisterCall<PausePannelScript>("RestartBtn",
                                                [](PausePannelScript& panel) { panel.RestartBtn(); });
    SceneEvent::RegisterCall<PausePannelScript>("MainMenu",
                                                [](PausePannelScript& panel) { panel.MainMenu(); });
    SceneEvent::RegisterCall<PausePannelScript>("ResumeBtn",
                                                [](PausePannelScript& panel) { panel.ResumeBtn(); });
}
