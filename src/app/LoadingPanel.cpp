/*
 * Takes a loading panel through its phases: Init resets it to either spinner or bar,
 * UpdateProgress moves the bar, OnFinished swaps the bar for the Continue button, and the click
 * hides the panel. The ad decision travels in canShowInterstitial, which Init sets, a shown
 * app-open ad clears and the Continue click reads. Update animates the label's dots independently
 * of the progress.
 */
#include "app/LoadingPanel.h"

#include "app/SceneEvent.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {
// The bar's share within which an app-open ad may show.
constexpr float AppOpenFrom = 0.3f;
constexpr float AppOpenTo = 0.95f;
} // namespace

// 0.125 becomes 12.5 and gives "12%", while 0.375 becomes 37.5 and gives "38%".
std::string LoadingPanel::Percentage(float progress) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::to_string(static_cast<long>(std::nearbyint(progress * 100))) + "%";
}

// The result has the same length at every step, because spaces stand in for the missing dots: step
// 1 of 3 gives the text, two dots and two spaces.
std::string LoadingPanel::LoadingLabel(const std::string& loadingStr, int step, int stepCount) {
    std::string label = loadingStr + ".";
    for (int i = 0; i < stepCount; ++i) label += i < step ? '.' : ' ';
    return label;
}

void LoadingPanel::SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// These objects accompany the bar: Init shows them in bar mode, and both spinner mode and
// OnFinished hide them.
void LoadingPanel::SetObjsToDisable(bool active) {
    for (const auto& object : ObjsToDisable) SetActive(object, active);
}

void LoadingPanel::Init(bool withLoadingLoop, const std::string& loadingStr_, bool CanShowAds) {
    loadingStr = loadingStr_;
    loadingStrStep = 0;
    elapsedTime = 0;
    if (loadingTxt) loadingTxt->SetText(loadingStr);
    if (slider) slider->SetValueWithoutNotify(0);
    if (percentageTxt) percentageTxt->SetText("0%");
    SetActive(ContinueBtn, false);
    SetActive(IconWithTextGM, false);
    if (withLoadingLoop) {
        if (percentageTxt) percentageTxt->Object().SetActive(false);
        // Spinner mode rules out ads whatever CanShowAds says.
        canShowInterstitial = false;
        SetObjsToDisable(false);
        SetActive(LoadingLoopImg, true);
    } else {
        SetActive(LoadingLoopImg, false);
        if (percentageTxt) percentageTxt->Object().SetActive(true);
        canShowInterstitial = CanShowAds;
        SetObjsToDisable(true);
    }
    // Activated last, so the panel appears with its texts, bar and buttons already reset.
    Object().SetActive(true);
}

void LoadingPanel::Update() {
    elapsedTime += Engine().Clock().DeltaTime();
    if (elapsedTime <= timeBetweenNextSteps) return;
    loadingStrStep = (loadingStrStep + 1) % 3;
    // The excess over the interval is dropped rather than carried over, so a long frame advances
    // the dots by one step, not several.
    elapsedTime = 0;
    if (loadingTxt) loadingTxt->SetText(LoadingLabel(loadingStr, loadingStrStep, stepCount));
}

void LoadingPanel::UpdateProgress(float progress) {
    if (slider) slider->SetValueWithoutNotify(progress);
    if (percentageTxt) percentageTxt->SetText(Percentage(progress));
    // Both bounds are inclusive. The flag stays set when no ad was shown, so later progress calls
    // inside the range try again; once one is shown, the cleared flag stops both further tries and
    // the interstitial after Continue.
    if (progress >= AppOpenFrom && progress <= AppOpenTo && canShowInterstitial) {
        if (AdsManager* ads = AdsManager::Instance(); ads && ads->TryShowAppOpenOnStart())
            canShowInterstitial = false;
    }
}

void LoadingPanel::OnFinished(bool withAds) {
    (void)withAds; // the ads after Continue were settled when the panel was set up
    SetActive(ContinueBtn, true);
    SetActive(IconWithTextGM, true);
    if (slider) slider->Object().SetActive(false);
    if (percentageTxt) percentageTxt->Object().SetActive(false);
    SetObjsToDisable(false);
}

void LoadingPanel::OnBtnContinueClick() {
    // The flag is still set here only if no app-open ad was shown during the load.
    if (canShowInterstitial && AdsManager::IsAdsAvaliable(AdsManager::VideoType::Interstitial)) {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowIntestitialAfterContinue();
    }
    SetActive(IconWithTextGM, false);
    SetActive(ContinueBtn, false);
    Object().SetActive(false);
}

// The slider itself holds the progress; there is no separate field, so a panel without a slider
// reports 0.
float LoadingPanel::CurrentProgress() const { return slider ? slider->Value() : 0.f; }

void LoadingPanel::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["CurrentProgress"] = CurrentProgress();
    state["canShowInterstitial"] = canShowInterstitial;
    state["loadingStrStep"] = loadingStrStep;
}

void LoadingPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<LoadingPanel>("LoadingPanel", [](LoadingPanel& panel, platform::FieldReader& fields) {
        fields.Require("loadingTxt", panel.loadingTxt);
        fields.Require("percentageTxt", panel.percentageTxt);
        fields.Require("slider", panel.slider);
        fields.Require("LoadingLoopImg", panel.LoadingLoopImg);
        fields.Require("ContinueBtn", panel.ContinueBtn);
        fields.Read("IconWithTextGM", panel.IconWithTextGM);
        fields.Read("ObjsToDisable", panel.ObjsToDisable);
        fields.Read("timeBetweenNextSteps", panel.timeBetweenNextSteps);
        fields.Read("stepCount", panel.stepCount);
        fields.Read("canShowInterstitial", panel.canShowInterstitial);
    });
    // Nothing in this class subscribes to the button, so the handler is made available by name.
    SceneEvent::RegisterCall<LoadingPanel>("OnBtnContinueClick",
                                           [](LoadingPanel& panel) { panel.OnBtnContinueClick(); });
}
