#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"
#include "tutorial/TutorialManager.h"

#include <memory>

namespace platform {
class ComponentRegistry;
}

class GunTileUI;
class SimpleTutorial;

namespace GunSelection {

// The main menu's part of the first-run lesson: once the player has said yes to "Start Tutorial?", the
// reward calendar (when it is up) is collected first, then every button but OPEN is switched off and the
// hand taps on the gun shown, whose saved build is cleared so that the lesson starts from its default
// build. Content: {"type": "GunSelectionTutorialManager", "_openBtn": "@/Hud/Open:Button"}
class TutorialManager : public Core::TutorialManager {
public:
    // The lesson step run on the menu.
    std::shared_ptr<SimpleTutorial> GunSelectionTutorial();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    platform::Routine WaitAndRun();
    platform::Routine GunSelectionSteps(std::function<void()> finish);

    platform::Ref<platform::Button> _openBtn;
    platform::Subscription _tileClicked;
};

} // namespace GunSelection
