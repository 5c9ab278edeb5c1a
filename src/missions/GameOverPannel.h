#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
class Texture;
class UiImage;
class UiText;
} // namespace platform

// The end of a mission: grades the run, keeps the best score, opens the next level on a pass, pays the
// coins the stars earn beyond what the level has paid before, then offers restart, next level and the
// level chooser.
//   {"type": "GameOverPannel", "toggleStars": ["StarFull", "StarEmpty"], "starImg": [...3 images],
//    "effectStarImg": [...3 images], "Buttons": "@Buttons", "rewardItem": "@Reward", "reqiredTxt":
//    "@Required:Text", "reward": "@Reward/Amount:Text", "_statsPanel": "@Stats", "scoreText":
//    "@Stats/Score:Text", "NextLevelButton": "@Buttons/Next", "CurrentLevel": "@Stats/Level:Text", "Status":
//    "@Stats/Status:Text"}
class GameOverPannel : public platform::Component {
public:
    // The coins a run earns: 60 for three stars, 40 for two, 30 for one.
    static int CoinsFor(bool star1, bool star2, int stars);

    void GameOver();
    void ReStart();
    void NextLevel();
    void LevelChooserScene();

    int ShownStars() const { return _stars; }
    bool Finished() const { return _finished; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;

private:
    platform::Routine ShowResult();
    void ShowStars(int stars);

    std::vector<std::shared_ptr<platform::Texture>> toggleStars;
    std::vector<platform::Ref<platform::UiImage>> starImg;
    std::vector<platform::Ref<platform::UiImage>> effectStarImg;
    float lerbTime = 0.3f;
    platform::Ref<platform::SceneObject> Buttons;
    platform::Ref<platform::SceneObject> rewardItem;
    platform::Ref<platform::UiText> reqiredTxt;
    platform::Ref<platform::UiText> reward;
    platform::Ref<platform::SceneObject> _statsPanel;
    platform::Ref<platform::UiText> scoreText;
    platform::Ref<platform::SceneObject> NextLevelButton;
    platform::Ref<platform::UiText> CurrentLevel;
    platform::Ref<platform::UiText> Status;
    int _stars = 0;
    bool _finished = false;
};
