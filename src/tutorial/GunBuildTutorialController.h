#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class RectTransform;
} // namespace platform

class BuildPanelScript;
class BuildPartButton;
class BuildPartScrollPanel;
class ColliderButton;
class Gun;
class IBuildItem;
class ItemablePartBuilder;
class SimpleTutorial;
namespace Core {
class TutorialManager;
}

namespace Build {

class LevelManager;
class UIManager;

// The bench's build lesson for a new player: into build mode, one part swapped through its slot button
// and the part browser, one part repainted through the paint panel, Finish and back to the bench. Each
// step darkens the screen around the one control to use, points the hand at it and switches every other
// button off (the paint panel's world buttons too). A part the lesson asks for that the player could
// not pay for is unlocked for the lesson, so the first run never asks for coins. Content:
//   {"type": "GunBuildTutorialController"}
class GunBuildTutorialController : public platform::Component {
public:
    static constexpr float Opacity = 0.3f;
    static constexpr const char* MaterialCameraTag = "MaterialCamera";

    ::Build::UIManager* UIManager() const;
    ::Build::LevelManager* LevelManager() const;
    ::Gun* Gun() const;
    Core::TutorialManager* TutorialManager() const;

    // The lesson as one step; it completes when the player is back on the bench.
    std::shared_ptr<SimpleTutorial> BuildTutorial();

    // The paint panel's world buttons: only `btn` answers, and the hand taps it.
    void HighlightMaterialBuilderColliderBtn(ColliderButton& btn);
    void ClearMaterialBuilderColliderHighlight();
    // A paint-panel position (seen by its own camera) on the main camera's plane.
    glm::vec3 MaterialButtonPositionToWorld(glm::vec3 position) const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Routine BuildSteps(std::function<void()> finish);
    platform::Routine PartSwapLesson();
    platform::Routine PaintLesson();
    // Points at a slot's button and waits until its part browser is up.
    platform::Routine OpenSlot(BuildPanelScript& panel, BuildPartButton& slot);
    // Points at `item`'s tile to bring it to the middle, then again to equip it; `equipped` says it was.
    platform::Routine EquipByTile(platform::Ref<BuildPartScrollPanel> strip, ItemablePartBuilder& builder,
                                  IBuildItem* item, bool& equipped);
    // Darkens around `target` with only `button` (if any) answering; no target darkens everything.
    void Highlight(platform::RectTransform* target, bool fill, platform::Button* button);
    void DimAll() { Highlight(nullptr, true, nullptr); }
    // The item the lesson asks for; unlocked for the lesson when the player could not have it.
    static IBuildItem* ChooseItem(ItemablePartBuilder& builder, bool needsPaint);

    std::vector<platform::Ref<ColliderButton>> _colliderButtons;
    std::string _step;
};

} // namespace Build
