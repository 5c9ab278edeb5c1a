#pragma once

#include "app/SceneLoader.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class Slider;
class UiText;
} // namespace platform

// The shared loading panel: a spinner while nothing can be measured (the consent step), else a progress
// bar with its percentage under a "Loading" whose dots come and go; once the new scene is in, a Continue
// button. An app-open ad may show while the bar is between 30 and 95 %, and then no interstitial follows
// Continue. Content:
//   {"type": "LoadingPanel", "loadingTxt": "@Title:Text", "percentageTxt": "@Percent:Text",
//    "slider": "@Bar:Slider", "LoadingLoopImg": "@Spinner", "ContinueBtn": "@Continue",
//    "IconWithTextGM": "@Ready", "ObjsToDisable": ["@Hint"],
//    "timeBetweenNextSteps": 1, "stepCount": 3, "canShowInterstitial": true}
class LoadingPanel : public platform::Component, public SceneLoader::ISceneLoaderListner {
public:
    void Init(bool withLoadingLoop, const std::string& loadingStr, bool CanShowAds) override;
    void UpdateProgress(float progress) override;
    void OnFinished(bool withAds) override;
    // The Continue button.
    void OnBtnContinueClick();

    float CurrentProgress() const;
    bool CanShowInterstitial() const { return canShowInterstitial; }
    // The percentage for a progress: rounded to the nearest whole percent, halves to even ("12%").
    static std::string Percentage(float progress);
    // The label after `step` steps of the dots: the text, a dot, then `stepCount` characters of which
    // the first `step` are dots and the rest spaces.
    static std::string LoadingLabel(const std::string& loadingStr, int step, int stepCount);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    static void SetActive(const platform::Ref<platform::SceneObject>& object, bool active);
    void SetObjsToDisable(bool active);

    platform::Ref<platform::UiText> loadingTxt;
    platform::Ref<platform::UiText> percentageTxt;
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::SceneObject> LoadingLoopImg;
    platform::Ref<platform::SceneObject> ContinueBtn;
    platform::Ref<platform::SceneObject> IconWithTextGM;
    std::vector<platform::Ref<platform::SceneObject>> ObjsToDisable;
    float timeBetweenNextSteps = 1;
    int stepCount = 3;
    bool canShowInterstitial = true;

    std::string loadingStr;
    int loadingStrStep = 0;
    float elapsedTime = 0;
};
