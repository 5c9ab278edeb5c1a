#include "tutorial/TutorialManager.h"

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "persistence/PrefManager.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/Tutorial.h"
#include "tutorial/UIHighlightPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Core {

bool TutorialManager::AllowTutorial() { return PrefManager::GetBool(AllowTutorialKey, false); }

void TutorialManager::SetAllowTutorial(bool allow) { PrefManager::SetBool(AllowTutorialKey, allow); }

bool TutorialManager::HasUserDecidedAboutTutorial() { return PrefManager::HasKey(AllowTutorialKey); }

::GestureHighlightPanel* TutorialManager::GestureHighlightPanel() {
    platform::SceneObject* panel = SharedUIManager::GestureHighlightPanel();
    return panel ? panel->GetComponent<::GestureHighlightPanel>() : nullptr;
}

::UIHighlightPanel* TutorialManager::UIHighlightPanel() {
    platform::SceneObject* panel = SharedUIManager::UIHighlightPanel();
    return panel ? panel->GetComponent<::UIHighlightPanel>() : nullptr;
}

void TutorialManager::ShowIfHidden(ShowHidable& panel) {
    if (!panel.Showing() || panel.CurrentShowState() == ShowState::HideAnimation) panel.Show(true, {});
}

void TutorialManager::Awake() { _instance.Get() = this; }

void TutorialManager::ShowTutorial(std::shared_ptr<Tutorial> tutorial) {
    ShowTutorials({std::move(tutorial)});
}

void TutorialManager::ShowTutorials(std::vector<std::shared_ptr<Tutorial>> tutorials) {
    StartRoutine(RunTutorials(std::move(tutorials)));
}

platform::Routine TutorialManager::RunTutorials(std::vector<std::shared_ptr<Tutorial>> tutorials) {
    for (const std::shared_ptr<Tutorial>& tutorial : tutorials) {
        _currentTutorial = tutorial;
        co_await tutorial->AsExecuteEnumerator();
        co_await platform::Seconds{TimeBetweenSteps};
    }
    _currentTutorial = nullptr;
}

void TutorialManager::DeActivateAllActiveButtons(const std::vector<platform::Button*>& excepts) {
    Engine().ForEachActiveObject([&](platform::SceneObject& object) {
        for (platform::Button* button : object.GetComponents<platform::Button>()) {
            // A button the game has switched off itself stays off when the step is over.
            if (!button->Enabled() || !button->Interactable()) continue;
            if (std::find(excepts.begin(), excepts.end(), button) != excepts.end()) continue;
            button->SetInteractable(false);
            const bool known = std::any_of(deActivatedButtons.begin(), deActivatedButtons.end(),
                                           [button](const auto& kept) { return kept.Get() == button; });
            if (!known) deActivatedButtons.emplace_back(button);
        }
        return true;
    });
}

void TutorialManager::ClearDeActivatedButtons() {
    std::erase_if(deActivatedButtons, [](const auto& button) { return !button; });
    for (auto& button : deActivatedButtons) button->SetInteractable(true);
}

void TutorialManager::HighlightUI(platform::RectTransform* target, float opacity, bool fill) {
    ::UIHighlightPanel* highlight = UIHighlightPanel();
    ::GestureHighlightPanel* gesture = GestureHighlightPanel();
    if (highlight) {
        highlight->SetTarget(target);
        highlight->SetOpacity(opacity);
        highlight->SetFill(fill);
    }
    if (gesture && target) {
        const platform::UiPlacement placement = platform::PlaceUi(target->Object());
        const glm::vec2 screen = placement.ToScreen(placement.rect.Center());
        glm::vec3 world(screen, 0.f);
        if (const platform::Camera* camera = platform::Camera::Main()) {
            // Onto the plane the game stands in (z = 0).
            const float depth = -camera->Transform().Position().z;
            world = camera->ScreenToWorldPoint({screen, depth});
            world.z = 0;
        }
        gesture->SetTargetPosition(world);
        gesture->SetIsTap(true);
        ShowIfHidden(*gesture);
    } else if (gesture && gesture->Showing()) {
        gesture->Hide(true, {});
    }
    if (highlight) ShowIfHidden(*highlight);
}

void TutorialManager::ClearHighlightUI() {
    if (::UIHighlightPanel* highlight = UIHighlightPanel(); highlight && highlight->Showing())
        highlight->Hide(true, {});
    if (::GestureHighlightPanel* gesture = GestureHighlightPanel(); gesture && gesture->Showing())
        gesture->Hide(true, {});
}

void TutorialManager::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["ShowingTutorial"] = ShowingTutorial();
    state["DeActivatedButtons"] = deActivatedButtons.size();
}

void TutorialManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<TutorialManager>("TutorialManager");
}

} // namespace Core
