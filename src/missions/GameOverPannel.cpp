/*
 * Runs the result screen at the end of a level. Enabling the panel starts the ShowResult routine,
 * which waits for an ad to finish, compares the mission's score with the level's thresholds,
 * records progress, pays coins and finally brings up the buttons. LevelManager supplies the score
 * and level, GameManager keeps what was reached and paid, and ResourceManager holds the coins. The
 * button handlers then restart, go on or return to the level choice.
 */
#include "missions/GameOverPannel.h"

#include "app/GameManager.h"
#include "app/SceneEvent.h"
#include "missions/LevelManager.h"
#include "missions/NumberText.h"
#include "persistence/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/MaterialLibrary.h"
#include "platform/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"

#include <nlohmann/json.hpp>

// The result is the level's total for that many stars, not an addition to lower tiers: two stars
// give 40, not 30 + 40. ShowResult subtracts what was paid before.
int GameOverPannel::CoinsFor(bool star1, bool star2, int stars) {
    if (stars == 3) return 60;
    if (star2) return 40;
    if (star1) return 30;
    return 0;
}

void GameOverPannel::OnEnable() { GameOver(); }

void GameOverPannel::GameOver() {
    // The buttons stay hidden until ShowResult has saved the result and paid the coins.
    if (Buttons) Buttons->SetActive(false);
    _finished = false;
    StartRoutine(ShowResult());
}

void GameOverPannel::ShowStars(int stars) {
    _stars = stars;
    // Sprite 0 is the earned star and sprite 1 the empty one; without both, only the count is
    // kept.
    if (toggleStars.size() < 2) return;
    // Both rows fill from the left: with 2 stars, slots 0 and 1 get the earned sprite and slot 2
    // the empty one.
    for (auto* row : {&starImg, &effectStarImg})
        for (std::size_t i = 0; i < row->size(); ++i)
            if ((*row)[i]) (*row)[i]->SetSprite(toggleStars[static_cast<int>(i) < stars ? 0 : 1]);
}

platform::Routine GameOverPannel::ShowResult() {
    co_await platform::Seconds{1.f};
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInSR();
        // The manager is looked up again at each test, so the wait also ends if it disappears in
        // the meantime.
        co_await platform::Until{
            [] { return !AdsManager::Instance() || !AdsManager::Instance()->ShowingAds(); }};
    }
    if (_statsPanel) _statsPanel->SetActive(true);
    if (scoreText) scoreText->SetText("0");
    GameManager* manager = GameManager::Instance();
    LevelManager* mission = LevelManager::Instance();
    const auto level = mission ? mission->level : nullptr;
    if (!manager || !level) co_return;
    // Used only at the end, to decide whether there is a level for the next button to lead to.
    const auto next = manager->GetLevel(level->levelNo() + 1);
    const float score = mission->score;
    const bool passed = score >= level->pointsNeededToCompleteLevel();

    if (CurrentLevel) CurrentLevel->SetText("LEVEL " + std::to_string(level->levelNo()));
    if (Status) Status->SetText("COMPLETED");
    if (!passed) {
        if (Status) Status->SetText("FAILED");
        const glm::vec4 red(1, 0, 0, 1);
        for (platform::UiText* label : {CurrentLevel.Get(), Status.Get(), scoreText.Get()})
            if (label) label->SetColor(red);
    }
    if (reqiredTxt) reqiredTxt->SetText(NumberText(level->pointsNeededToCompleteLevel()));

    // A failed level's score is passed on as well. The cast drops the fraction, so 99.9 is handed
    // over as 99, while the star tests below use the full value.
    manager->SetTheTopScore(static_cast<int>(score), level->levelNo());
    if (passed) manager->UnLockLevel(level->levelNo() + 1);

    const bool star1 = score >= level->minPointsForStar1();
    const bool star2 = score >= level->minPointsForStar2();
    const bool star3 = score >= level->minPointsForStar3();
    // The highest threshold reached wins, because each later test overwrites the count. Stars
    // depend on their own thresholds and not on whether the level was passed.
    int stars = 0;
    if (star1) stars = 1;
    if (star2) stars = 2;
    if (star3) stars = 3;
    ShowStars(stars);

    const int earned = CoinsFor(star1, star2, stars);
    const int paid = manager->GetRewardedAmount(level->levelNo());
    if (reward) reward->SetText(std::to_string(earned - paid));
    if (rewardItem) rewardItem->SetActive(earned != 0);
    // Replays pay only the improvement. A first run with 2 stars pays 40; a later one with 3 stars
    // earns 60 and adds 20; after that a 1-star run earns 30, which is below the 60 already paid,
    // so no coins move and the reward item is hidden.
    if (earned > paid) {
        ResourceManager::SetCoins(ResourceManager::Coins() + earned - paid);
        // The total is stored, not the difference, because the next run compares its own total
        // with this number.
        manager->SetRewardedAmountToLevel(earned, level->levelNo());
    } else if (rewardItem) {
        rewardItem->SetActive(false);
    }

    if (scoreText) scoreText->SetText(NumberText(score));
    co_await platform::RealSeconds{1.f};
    if (Buttons) Buttons->SetActive(true);
    // This follows the activation of the whole button group, so that the next button alone is
    // taken away when the level was failed or was the last.
    if (NextLevelButton && (!next || !passed)) NextLevelButton->SetActive(false);
    _finished = true;
}

void GameOverPannel::WriteState(nlohmann::json& state) const {
    state["stars"] = _stars;
    state["finished"] = _finished;
    state["Status"] = Status ? Status->Text() : "";
}

void GameOverPannel::ReStart() {
    // The time scale belongs to the engine's clock and not to this panel, so it is put back to
    // normal speed before the scene is loaded.
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene("ShootingRange");
}

void GameOverPannel::NextLevel() {
    // Moving on is left to the level manager; without one the button does nothing.
    if (LevelManager* mission = LevelManager::Instance()) mission->RequestToNextLevel();
}

void GameOverPannel::LevelChooserScene() {
    Engine().Clock().SetTimeScale(1);
    Engine().Scenes().LoadScene("LevelChooser");
}

void GameOverPannel::Register(platform::ComponentRegistry& registry) {
    registry.Register<GameOverPannel>(
        "GameOverPannel", [](GameOverPannel& panel, platform::FieldReader& fields) {
            std::vector<std::string> sprites;
            if (fields.Read("toggleStars", sprites)) {
                // The order matters, since ShowStars picks by index. A wrong count or a missing
                // texture fails while content is being read, before any result is shown.
                if (sprites.size() != 2)
                    fields.Fail("toggleStars", "expected the earned and the empty star's texture names");
                for (const std::string& name : sprites) {
                    auto texture = platform::Engine::Current().Graphics().GetTexture(name);
                    if (!texture)
                        fields.Fail("toggleStars", "no texture '" + name + "' in " +
                                                       platform::MaterialLibrary::TextureFile(name));
                    panel.toggleStars.push_back(std::move(texture));
                }
            }
            fields.Read("starImg", panel.starImg);
            fields.Read("effectStarImg", panel.effectStarImg);
            fields.Read("lerbTime", panel.lerbTime);
            fields.Read("Buttons", panel.Buttons);
            fields.Read("rewardItem", panel.rewardItem);
            fields.Read("reqiredTxt", panel.reqiredTxt);
            fields.Read("reward", panel.reward);
            fields.Read("_statsPanel", panel._statsPanel);
            fields.Read("scoreText", panel.scoreText);
            fields.Read("NextLevelButton", panel.NextLevelButton);
            fields.Read("CurrentLevel", panel.CurrentLevel);
            fields.Read("Status", panel.Status);
        });
    // Scene content calls these handlers by name, so the strings must stay in step with the
    // content's buttons.
    SceneEvent::RegisterCall<GameOverPannel>("ReStart", [](GameOverPannel& panel) { panel.ReStart(); });
    SceneEvent::RegisterCall<GameOverPannel>("NextLevel", [](GameOverPannel& panel) { panel.NextLevel(); });
    SceneEvent::RegisterCall<GameOverPannel>("LevelChooserScene",
                                             [](GameOverPannel& panel) { panel.LevelChooserScene(); });
}
