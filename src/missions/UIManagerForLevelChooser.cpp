#include "missions/UIManagerForLevelChooser.h"

#include "app/GameManager.h"
#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "missions/PrefManagerGS.h"
#include "persistence/PrefManager.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/ui/UiText.h"

void UIManagerForLevelChooser::Awake() { _instance.Get() = platform::Ref<UIManagerForLevelChooser>(this); }

void UIManagerForLevelChooser::Start() {
    allStars = PrefManagerGS::GetAllStars();
    if (starText) starText->SetText("X " + std::to_string(allStars));
    // The value doesn't matter here, only that a group was opened and not left with Back.
    if (PrefManager::HasKey(lastLevelGroupKey)) {
        if (GroupPanel) GroupPanel->SetActive(false);
        if (selectText) selectText->SetText("SELECT LEVEL");
        if (LevelPanel) LevelPanel->SetActive(true);
    } else {
        if (LevelPanel) LevelPanel->SetActive(false);
        if (selectText) selectText->SetText("SELECT MISSION");
        if (GroupPanel) GroupPanel->SetActive(true);
    }
}

void UIManagerForLevelChooser::Update() {
    if (!Engine().Input().BackPressed()) return;
    const PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    // An open pop-up keeps the back key from changing the screen behind it.
    if (popUp && popUp->Showing()) return;
    Back();
}

void UIManagerForLevelChooser::ShowGroups() {
    if (LevelPanel) LevelPanel->SetActive(false);
    if (GroupPanel) GroupPanel->SetActive(true);
    if (selectText) selectText->SetText("SELECT MISSION");
}

void UIManagerForLevelChooser::Back() {
    if (!LevelPanel || !LevelPanel->ActiveInHierarchy()) {
        // The build scene's simulator sent the player here.
        LoadScene("Build");
        return;
    }
    ShowGroups();
    Engine().Prefs().DeleteKey(lastLevelGroupKey);
}

void UIManagerForLevelChooser::OpenGroup(int groupId) {
    PrefManager::SetInt(lastLevelGroupKey, groupId);
    // Without a GameManager the choice is still stored and the panels still switch; only the
    // current group is not set.
    if (GameManager* manager = GameManager::Instance())
        manager->SetCurrentLevelGroup(manager->GetLevelGroup(groupId));
    if (GroupPanel) GroupPanel->SetActive(false);
    if (selectText) selectText->SetText("SELECT LEVEL");
    if (LevelPanel) LevelPanel->SetActive(true);
}

void UIManagerForLevelChooser::LoadScene(const std::string& name) {
    Engine().Scenes().LoadScene(name);
    // A pause sets the time scale to 0, so it is put back to 1 for the scene being opened.
    Engine().Clock().SetTimeScale(1);
}

void UIManagerForLevelChooser::Register(platform::ComponentRegistry& registry) {
    // The two texts are optional and the panels are required by the content.
    registry.Register<UIManagerForLevelChooser>(
        "UIManagerForLevelChooser", [](UIManagerForLevelChooser& ui, platform::FieldReader& fields) {
            fields.Read("starText", ui.starText);
            fields.Read("selectText", ui.selectText);
            fields.Require("GroupPanel", ui.GroupPanel);
            fields.Require("LevelPanel", ui.LevelPanel);
        });
    SceneEvent::RegisterCall<UIManagerForLevelChooser>("Back",
                                                       [](UIManagerForLevelChooser& ui) { ui.Back(); });
}
