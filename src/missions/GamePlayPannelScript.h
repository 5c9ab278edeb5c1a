#pragma once

#include "core/ClassWide.h"
#include "missions/GunShooting.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
class RectTransform;
class Selectable;
class UiImage;
class UiText;
} // namespace platform

class SniperScript;

// The mission's HUD: level number, score against the pass mark, the time left, the rifle's rounds as
// bullet icons, short messages, and the fire, reload, switch, control and pause buttons.
//   {"type": "GamePlayPannelScript", "lvlNumberTxt": "@Level:Text", "toastTxt": "@Toast:Text",
//    "timerText": "@Timer:Text", "scoreTxt": "@Score:Text", "inputText": "@Control/Label:Text", "toastTime":
//    2, "pannelTrans": "@Bullets", "startTrans": "@Bullets/Start:RectTransform", "bulletsPanel":
//    "@Bullets:RectTransform", "bulletPref": "ui/BulletIcon.json"}
class GamePlayPannelScript : public platform::Component {
public:
    struct InitObj {
        GunShooting::BulletSettings bulletSettings;
        int bulletsPerRound = 10;
        platform::ObjectTemplate bulletPref; // the rifle's icon; the HUD's own when empty
    };

    static GamePlayPannelScript* Instance() { return _instance.Get().Get(); }

    void Init(const InitObj& t);
    void SetBulletPannel(int count);
    void SetShootOneBulletForBulletUI();
    void UpdateBulletUI(int count);
    void ReloadForBulletUI();
    void SetTextForToast(const std::string& toast);
    void DeactivateToast();
    void UpdatePointsWon(float points);

    // Buttons.
    void PointerDownFuc();
    void PointerUpFun();
    void Reload();
    void ToggleButton();
    void ChangeControl();
    void PauseButton();

    int VisibleBullets() const;
    int CurrentTrack() const { return currentTrack; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine StartHud();
    platform::Routine ToastLater(std::uint64_t toast);
    void Fire();
    // F or Space fires (once a press; an automatic rifle while held), R reloads.
    void KeyboardControls();
    static SniperScript* Rifle();

    static inline ClassWide<platform::Ref<GamePlayPannelScript>> _instance;

    platform::Ref<platform::UiText> lvlNumberTxt;
    platform::Ref<platform::UiText> toastTxt;
    platform::Ref<platform::UiText> timerText;
    platform::Ref<platform::UiText> scoreTxt;
    platform::Ref<platform::UiText> inputText;
    float toastTime = 2;
    platform::Ref<platform::SceneObject> pannelTrans;
    platform::Ref<platform::RectTransform> startTrans;
    platform::Ref<platform::RectTransform> bulletsPanel;
    platform::Ref<platform::Selectable> fireButton; // held: fires
    bool _fireHeld = false;
    bool _fireKeyHeld = false; // F or Space

    int maxCount = 30;
    platform::ObjectTemplate bulletPref;
    float totalWidth = 0;
    int currentTrack = -1;
    std::vector<platform::Ref<platform::UiImage>> bulletList;
    bool isPointerDown = false;
    float requaredInt = 0;
    bool _initialised = false;
    std::uint64_t _toastCount = 0;
    platform::Subscription _timerUpdate;
    platform::Subscription _levelStart;
};
