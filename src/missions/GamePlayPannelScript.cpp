#include "missions/GamePlayPannelScript.h"

#include "app/GameManager.h"
#include "app/SceneEvent.h"
#include "missions/LevelManager.h"
#include "missions/NumberText.h"
#include "missions/SniperScript.h"
#include "missions/UIManagerScript.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>

namespace {
std::string Number(float value) { return NumberText(value); }
} // namespace

// The newest HUD to wake replaces whichever one Instance() returned before.
void GamePlayPannelScript::Awake() { _instance.Get() = platform::Ref<GamePlayPannelScript>(this); }

// Both handlers capture this, so their subscriptions live in members and are dropped in OnDisable;
// enabling the HUD again subscribes anew.
void GamePlayPannelScript::OnEnable() {
    _timerUpdate = platform::Subscription(LevelManager::OnTimerUpdate(), [this](float left) {
        // Rounded down, so 59.9 seconds left reads 59, and 0 appears during the last second.
        if (timerText) timerText->SetText("TIME LEFT: " + std::to_string(static_cast<int>(std::floor(left))));
    });
    // A level without a time limit hides the label altogether.
    _levelStart = platform::Subscription(LevelManager::OnLevelStart(), [this](bool timed) {
        if (timerText) timerText->Object().SetActive(timed);
    });
}

void GamePlayPannelScript::OnDisable() {
    _timerUpdate.Reset();
    _levelStart.Reset();
}

void GamePlayPannelScript::Start() { StartRoutine(StartHud()); }

platform::Routine GamePlayPannelScript::StartHud() {
    LevelManager* level = LevelManager::Instance();
    if (inputText) inputText->SetText(level && level->isAccelerometer ? "Touch" : "Accler");
    // The mission may start after the HUD in the same frame: the chosen level is the one it will play.
    std::shared_ptr<const Level> playing = level ? level->level : nullptr;
    if (!playing)
        if (GameManager* manager = GameManager::Instance()) playing = manager->CurrentLevel();
    // Kept for UpdatePointsWon, which writes the same pass mark after each score change; it is 0
    // when no level is found.
    requaredInt = playing ? playing->pointsNeededToCompleteLevel() : 0;
    if (scoreTxt) scoreTxt->SetText("0 / " + Number(requaredInt));
    // Init sets the flag. If it has already run, the condition holds from the start.
    co_await platform::Until{[this] { return _initialised; }};
    // Looked up again because the wait may span frames, and the pointer taken before it may no
    // longer be the current level manager.
    level = LevelManager::Instance();
    if (lvlNumberTxt && level && level->level)
        lvlNumberTxt->SetText("LEVEL " + std::to_string(level->level->levelNo()));
}

// Takes over the rifle's icon limit and icon, sizes the panel for a full magazine and lets
// StartHud go on. An empty bulletPref in the argument keeps the icon the HUD already has.
void GamePlayPannelScript::Init(const InitObj& t) {
    maxCount = t.bulletSettings._maxCount;
    if (t.bulletPref) bulletPref = t.bulletPref;
    float iconWidth = 0;
    // The width is read from the template's JSON, so no icon has to be created to measure it.
    // Without a RectTransform that has a sizeDelta it stays 0.
    if (bulletPref) {
        // The icon's width as its template gives it.
        const nlohmann::json& node = *bulletPref.node;
        if (node.contains("components"))
            for (const auto& component : node["components"])
                if (component.value("type", "") == "RectTransform" && component.contains("sizeDelta"))
                    iconWidth = component["sizeDelta"][0].get<float>();
    }
    // An icon 20 wide and 10 rounds give 20 * 0.9 * 10 = 180. Only the panel's width changes; its
    // height is kept.
    totalWidth = iconWidth * 0.9f * static_cast<float>(t.bulletsPerRound);
    if (bulletsPanel) bulletsPanel->SetSizeDelta({totalWidth, bulletsPanel->SizeDelta().y});
    _initialised = true;
}

// Rebuilds the row with one icon per round. The list and currentTrack are reset before the early
// returns, so a refused count still clears the old row.
void GamePlayPannelScript::SetBulletPannel(int count) {
    // Old icons are recognised by their tag, so other children of the panel stay.
    if (pannelTrans)
        for (platform::SceneObject* child : pannelTrans->Children())
            if (child->CompareTag("BulletUI")) Engine().Destroy(*child);
    bulletList.clear();
    currentTrack = count - 1;
    if (count <= 0) return;
    // A count above the limit draws no icons at all instead of a shortened row. With a limit of 30
    // and a count of 31, currentTrack is 30 while bulletList is empty, which is why the index is
    // checked against the list before use.
    if (count > maxCount) {
        Engine().Log().Error("Bullet Count Exceed\n Please check the maxCount of bullet maxCount:" +
                             std::to_string(maxCount) + " bullet Count:" + std::to_string(count));
        return;
    }
    if (!bulletPref || !pannelTrans) return;
    const glm::vec2 start = startTrans ? startTrans->AnchoredPosition() : glm::vec2(0.f);
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& icon = Engine().Instantiate(bulletPref, pannelTrans.Get());
        icon.SetTag("BulletUI");
        icon.Transform().SetLocalScale(glm::vec3(1.f));
        auto* rect = icon.GetComponent<platform::RectTransform>();
        // Icons stand one icon width plus 5 apart: at a width of 20 their offsets from the start
        // are 0, 25 and 50.
        if (rect)
            rect->SetAnchoredPosition(start +
                                      glm::vec2(static_cast<float>(i) * (rect->SizeDelta().x + 5.f), 0.f));
        // One entry is added per round, even for an icon without an image, so that list index and
        // round number stay in step; readers test each entry.
        bulletList.emplace_back(icon.GetComponent<platform::UiImage>());
    }
}

// Spends the row from its far end: with 10 icons currentTrack is 9, so icon 9 goes first, then 8.
// The index moves down even when there is no icon to hide, and stops at -1.
void GamePlayPannelScript::SetShootOneBulletForBulletUI() {
    if (currentTrack < 0) return;
    if (currentTrack < static_cast<int>(bulletList.size()) && bulletList[currentTrack])
        bulletList[currentTrack]->Object().SetActive(false);
    --currentTrack;
}

// Shows the first count icons: 3 of 10 leaves icons 0 to 2 on and currentTrack at 2. A count
// beyond the row is capped, so 12 with 10 icons gives 9.
void GamePlayPannelScript::UpdateBulletUI(int count) {
    for (std::size_t i = 0; i < bulletList.size(); ++i)
        if (bulletList[i]) bulletList[i]->Object().SetActive(static_cast<int>(i) < count);
    currentTrack = std::min(static_cast<int>(bulletList.size()), count) - 1;
}

// Turns the whole row back on, however many rounds were loaded; UpdateBulletUI is the one to call
// for a partly filled magazine.
void GamePlayPannelScript::ReloadForBulletUI() {
    for (const auto& icon : bulletList)
        if (icon) icon->Object().SetActive(true);
    currentTrack = static_cast<int>(bulletList.size()) - 1;
}

// Reads each icon's own active flag, so hiding a parent panel does not change the count.
int GamePlayPannelScript::VisibleBullets() const {
    return static_cast<int>(std::count_if(bulletList.begin(), bulletList.end(), [](const auto& icon) {
        return icon && icon->Object().ActiveSelf();
    }));
}

void GamePlayPannelScript::SetTextForToast(const std::string& toast) {
    if (!toastTxt) return;
    toastTxt->SetText(toast);
    toastTxt->Object().SetActive(true);
    // Each message takes a new number, by which its delayed hiding can tell whether it is still
    // the latest.
    StartRoutine(ToastLater(++_toastCount));
}

// With toastTime 2 and messages at 0 and 1 seconds, the first routine wakes at 2, sees number 2
// instead of its own 1 and leaves the label alone; the second clears it at 3.
platform::Routine GamePlayPannelScript::ToastLater(std::uint64_t toast) {
    co_await platform::Seconds{toastTime};
    // A newer message keeps the label for its own time.
    if (toast == _toastCount) DeactivateToast();
}

void GamePlayPannelScript::DeactivateToast() {
    if (!toastTxt) return;
    toastTxt->SetText("");
    toastTxt->Object().SetActive(false);
}

// The total comes from the LevelManager and not from the argument, so the level's score must be
// updated before this call.
void GamePlayPannelScript::UpdatePointsWon(float points) {
    (void)points;
    const LevelManager* level = LevelManager::Instance();
    if (scoreTxt) scoreTxt->SetText(Number(level ? level->score : 0) + " / " + Number(requaredInt));
}

void GamePlayPannelScript::Update() {
    if (fireButton) {
        const bool held = fireButton->Pressed();
        if (held && !_fireHeld) PointerDownFuc();
        if (!held && _fireHeld) PointerUpFun();
        _fireHeld = held;
    }
    if (isPointerDown) Fire();
    KeyboardControls();
}

SniperScript* GamePlayPannelScript::Rifle() {
    if (SniperScript* rifle = SniperScript::Instance()) return rifle;
    const LevelManager* level = LevelManager::Instance();
    return level ? level->Rifle() : nullptr;
}

void GamePlayPannelScript::Fire() {
    SniperScript* rifle = Rifle();
    if (!rifle) return;
    if (rifle->isContinues) {
        rifle->ContinuesShoot();
    } else {
        isPointerDown = false;
        rifle->Shoot();
    }
}

void GamePlayPannelScript::KeyboardControls() {
    // Nothing fires or reloads behind the pause panel.
    if (Engine().Clock().TimeScale() == 0) return;
    const platform::Input& input = Engine().Input();
    const bool pressed = input.KeyPressed(platform::Key::F) || input.KeyPressed(platform::Key::Space);
    const bool held = input.KeyHeld(platform::Key::F) || input.KeyHeld(platform::Key::Space);
    SniperScript* rifle = Rifle();
    // Letting go of the key is a release of the trigger, as lifting a finger is: the next empty click sounds.
    if (rifle && _fireKeyHeld && !held) rifle->playEmptySoundOnce = true;
    _fireKeyHeld = held;
    if (rifle && (pressed || (held && rifle->isContinues))) {
        if (rifle->isContinues)
            rifle->ContinuesShoot();
        else
            rifle->Shoot();
    }
    if (input.KeyPressed(platform::Key::R)) Reload();
}

void GamePlayPannelScript::PointerDownFuc() { isPointerDown = true; }
void GamePlayPannelScript::PointerUpFun() { isPointerDown = false; }

void GamePlayPannelScript::Reload() {
    if (SniperScript* rifle = Rifle()) rifle->Reload();
}

void GamePlayPannelScript::ToggleButton() {
    if (LevelManager* level = LevelManager::Instance()) level->ChangeWepon();
}

void GamePlayPannelScript::ChangeControl() {
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    level->isAccelerometer = !level->isAccelerometer;
    // The label names the mode a tap switches to.
    if (inputText) inputText->SetText(level->isAccelerometer ? "Touch" : "Accler");
    // Called last, when the flag already holds the new mode.
    level->ChangeInputTypeFun();
}

void GamePlayPannelScript::PauseButton() {
    if (UIManagerScript* ui = UIManagerScript::Instance()) ui->Pause();
}

void GamePlayPannelScript::Register(platform::ComponentRegistry& registry) {
    // The strings are the field names used in the scene's JSON, odd spellings included; renaming a
    // member must not change them.
    registry.Register<GamePlayPannelScript>("GamePlayPannelScript",
                                            [](GamePlayPannelScript& hud, platform::FieldReader& fields) {
                                                fields.Read("lvlNumberTxt", hud.lvlNumberTxt);
                                                fields.Read("toastTxt", hud.toastTxt);
                                                fields.Read("timerText", hud.timerText);
                                                fields.Read("scoreTxt", hud.scoreTxt);
                                                fields.Read("inputText", hud.inputText);
                                                fields.Read("toastTime", hud.toastTime);
                                                fields.Read("pannelTrans", hud.pannelTrans);
                                                fields.Read("startTrans", hud.startTrans);
                                                fields.Read("bulletsPanel", hud.bulletsPanel);
                                                fields.Read("bulletPref", hud.bulletPref);
                                                fields.Read("fireButton", hud.fireButton);
                                            });
    using Hud = GamePlayPannelScript;
    // Binds names to the button methods, so a scene event can call them on a HUD.
    SceneEvent::RegisterCall<Hud>("PointerDownFuc", [](Hud& hud) { hud.PointerDownFuc(); });
    SceneEvent::RegisterCall<Hud>("PointerUpFun", [](Hud& hud) { hud.PointerUpFun(); });
    SceneEvent::RegisterCall<Hud>("Reload", [](Hud& hud) { hud.Reload(); });
    SceneEvent::RegisterCall<Hud>("ToggleButton", [](Hud& hud) { hud.ToggleButton(); });
    SceneEvent::RegisterCall<Hud>("ChangeControl", [](Hud& hud) { hud.ChangeControl(); });
    SceneEvent::RegisterCall<Hud>("PauseButton", [](Hud& hud) { hud.PauseButton(); });
}
