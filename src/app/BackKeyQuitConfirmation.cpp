/*
 * Decides what a press of the back key means on this screen. The press is first left to whatever
 * is open: the shared pop-up, a highlight panel, the privacy question or a listed panel. Only then
 * does it load the back scene or, with none set, ask through the pop-up whether to quit. Content
 * can also wire a button straight to GoBack, which skips those checks.
 */
#include "app/BackKeyQuitConfirmation.h"

#include "app/GameManager.h"
#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "services/PrivacyManager.h"

namespace {

bool IsUp(const platform::SceneObject* object) { return object && object->ActiveInHierarchy(); }

} // namespace

bool BackKeyQuitConfirmation::SomethingElseTakesTheKey() const {
    if (IsUp(SharedUIManager::GestureHighlightPanel()) || IsUp(SharedUIManager::UIHighlightPanel()))
        return true;
    // The privacy question has its own answer to the back key.
    if (const PrivacyManager* privacy = PrivacyManager::Instance(); privacy && privacy->PopUpShowing())
        return true;
    for (const auto& panel : _panelsFirst)
        if (IsUp(panel.Get())) return true;
    return false;
}

void BackKeyQuitConfirmation::LateUpdate() {
    if (!Engine().Input().BackPressed()) return;
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if ((popUp && popUp->Showing()) || SomethingElseTakesTheKey()) return;
    // Tested before the pop-up is required, so going back works on a screen without one.
    if (!_backScene.empty()) return GoBack();
    if (!popUp) return;
    platform::Engine& engine = Engine();
    // The callback holds the engine and not this component, so the answer does not depend on the
    // component still being there.
    popUp->ShowAsConfirmation(Title, Message, [&engine](bool quit) {
        if (quit) platform::Application::Quit(engine);
    });
}

void BackKeyQuitConfirmation::GoBack() {
    // One scene load however often the key is pressed before it happens.
    if (_backScene.empty() || _leaving) return;
    _leaving = true;
    GameManager::LoadScene(_backScene, false);
}

void BackKeyQuitConfirmation::Register(platform::ComponentRegistry& registry) {
    registry.Register<BackKeyQuitConfirmation>(
        "BackKeyQuitConfirmation", [](BackKeyQuitConfirmation& quit, platform::FieldReader& fields) {
            fields.Read("panelsFirst", quit._panelsFirst);
            fields.RequireEveryEntry("panelsFirst");
            fields.Read("backScene", quit._backScene);
        });
    SceneEvent::RegisterCall<BackKeyQuitConfirmation>("GoBack", [](BackKeyQuitConfirmation& quit) { quit.GoBack(); });
}
