#include "tutorial/GunSelectionTutorialManager.h"

#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/GunDetails.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "menu/IGunDetailsTask.h"
#include "persistence/ResourceManager.h"
#include "persistence/SaveNode.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/Tutorial.h"

namespace GunSelection {

namespace {

bool Up(const platform::SceneObject* object) { return object && object->ActiveInHierarchy(); }

GunSelectionPanel* SelectionPanel() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->GunSelectionPanel() : nullptr;
}

} // namespace

void TutorialManager::Start() {
    if (ResourceManager::IsBasicTutorialCompleted()) return;
    StartRoutine(WaitAndRun());
}

platform::Routine TutorialManager::WaitAndRun() {
    // The gun selection asks "Start Tutorial?" and keeps the answer.
    co_await platform::Until{[] { return HasUserDecidedAboutTutorial(); }};
    if (!AllowTutorial()) co_return;
    co_await platform::Until{[] {
        const SharedUIManager* shared = SharedUIManager::Instance();
        const LoadingPanel* loading = shared ? shared->LoadingPanel() : nullptr;
        return !(loading && loading->Object().ActiveInHierarchy()) &&
               !(shared && Up(shared->ShowingAdsPanel()));
    }};
    co_await platform::EndOfFrame{};
    co_await platform::Until{[] {
        const GunSelectionPanel* panel = SelectionPanel();
        return panel && panel->CurrentTile();
    }};
    ShowTutorial(GunSelectionTutorial());
}

std::shared_ptr<SimpleTutorial> TutorialManager::GunSelectionTutorial() {
    return std::make_shared<SimpleTutorial>(
        [this](SimpleTutorial::Finish finish) { StartRoutine(GunSelectionSteps(std::move(finish))); });
}

platform::Routine TutorialManager::GunSelectionSteps(std::function<void()> finish) {
    UIManager* ui = UIManager::Instance();
    DailyRewardPanel* rewards = ui ? ui->DailyRewardPanel() : nullptr;
    if (rewards && rewards->Showing()) {
        platform::Button* collect = rewards->CollectBtn();
        HighlightUI(collect ? collect->GetComponent<platform::RectTransform>() : nullptr, 0.f, true);
        co_await platform::Until{[rewards] { return !rewards->Showing(); }};
        ClearHighlightUI();
    }
    GunSelectionPanel* panel = SelectionPanel();
    GunTileUI* tile = panel ? panel->CurrentTile() : nullptr;
    if (!tile) co_return;
    // OPEN is the tile's own button: it opens the gun as a tap on the tile does.
    DeActivateAllActiveButtons({_openBtn.Get()});
    ::GestureHighlightPanel* gesture = GestureHighlightPanel();
    if (gesture) gesture->SetTargetPosition(tile->Transform().Position() - 0.1f * glm::vec3(0.f, 1.f, 0.f));
    if (const auto& details = tile->GunDetails())
        SaveNode::RemoveTheObject("Gun_" + details->GunDetails().Id());
    if (gesture) gesture->SetIsTap(true);
    _tileClicked = platform::Subscription(tile->Clicked, [](GunTileUI&) {
        if (::GestureHighlightPanel* hand = GestureHighlightPanel(); hand && hand->Showing())
            hand->Hide(true, {});
    });
    if (gesture) ShowIfHidden(*gesture);
    finish();
}

void TutorialManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<TutorialManager>("GunSelectionTutorialManager",
                                       [](TutorialManager& manager, platform::FieldReader& fields) {
                                           fields.Read("_openBtn", manager._openBtn);
                                       });
}

} // namespace GunSelection
