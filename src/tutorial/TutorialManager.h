#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class RectTransform;
} // namespace platform

class GestureHighlightPanel;
class ShowHidable;
class Tutorial;
class UIHighlightPanel;

namespace Core {

// Runs a scene's lesson steps one after another and, while a step waits for the player, keeps every
// button but the one to press switched off and puts the overlays (the darkened screen, the hand) over
// the game. The player's answer to "Start Tutorial?" is kept as the "AllowTutorial" preference.
class TutorialManager : public platform::Component {
public:
    static constexpr const char* AllowTutorialKey = "AllowTutorial";
    static constexpr float TimeBetweenSteps = 0.2f;

    // The scene's manager: the one created last, null once it is gone.
    static TutorialManager* Instance() { return _instance.Get().Get(); }
    // The player agreed to the tutorial (false until asked, and when declined).
    static bool AllowTutorial();
    static void SetAllowTutorial(bool allow);
    static bool HasUserDecidedAboutTutorial();

    Tutorial* CurrentTutorial() const { return _currentTutorial.get(); }
    bool ShowingTutorial() const { return _currentTutorial != nullptr; }

    void ShowTutorial(std::shared_ptr<Tutorial> tutorial);
    void ShowTutorials(std::vector<std::shared_ptr<Tutorial>> tutorials);

    // Switches off every interactable button in the scene but `excepts`, and remembers them.
    void DeActivateAllActiveButtons(const std::vector<platform::Button*>& excepts = {});
    // Switches the remembered buttons back on (forgetting those gone); the list is kept, so a later
    // clear switches them on again.
    void ClearDeActivatedButtons();
    const std::vector<platform::Ref<platform::Button>>& DeActivatedButtons() const {
        return deActivatedButtons;
    }

    // Darkens the screen around `target` (everything without one) and points the hand at it.
    void HighlightUI(platform::RectTransform* target, float opacity, bool fill);
    void ClearHighlightUI();

    // Shows a panel that is hidden or on its way out (a hide still playing would hide it after the show).
    static void ShowIfHidden(ShowHidable& panel);
    // The shared overlays; null when the scene has none.
    static ::GestureHighlightPanel* GestureHighlightPanel();
    static ::UIHighlightPanel* UIHighlightPanel();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;

    std::vector<platform::Ref<platform::Button>> deActivatedButtons;

private:
    platform::Routine RunTutorials(std::vector<std::shared_ptr<Tutorial>> tutorials);

    std::shared_ptr<Tutorial> _currentTutorial;

    static inline ClassWide<platform::Ref<TutorialManager>> _instance;
};

} // namespace Core
