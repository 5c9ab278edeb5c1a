/*
 * Drives a timed offer that ends once, by running out, by being accepted or by being declined.
 * ResetTimer must come before the first Update, because the time left starts at 0 and would end
 * the countdown at once; Show takes care of that. After that Update counts down, and all three
 * endings set the same flag, which stops Update until the next reset. Only running out and
 * accepting raise TimerEnd.
 */
#include "menu/SpecialOfferPanel.h"

#include "app/SceneEvent.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

// Counting from 5, the text changes to 4 at 4.5 and still reads 4 at 3.5, since both halves go to
// the even number.
std::string SpecialOfferPanel::TimerText(float timeLeft) {
    // nearbyint rounds in the default mode: to the nearest, halves to even.
    return "VIDEO STARTING IN " + std::to_string(static_cast<int>(std::nearbyint(timeLeft))) + "..";
}

std::string SpecialOfferPanel::Message(int rewardAmount) {
    return "WATCH AD AND RECEIVE <color=#FFFF00>" + std::to_string(rewardAmount) + "</color> Coins?";
}

void SpecialOfferPanel::Show(bool animate, std::function<void()> completed) {
    // Resetting first means the panel appears with the full time and not with the rest of an
    // earlier countdown.
    ResetTimer();
    ShowHidable::Show(animate, std::move(completed));
}

void SpecialOfferPanel::ResetTimer() {
    _timerEnd = false;
    _timeLeft = _waitTime;
    if (_messageText) _messageText->SetText(Message(_rewardAmount));
    ShowTime();
}

void SpecialOfferPanel::ShowTime() {
    if (_timerText) _timerText->SetText(TimerText(_timeLeft));
}

void SpecialOfferPanel::Update() {
    if (_timerEnd) return;
    // The clamp keeps a long frame from showing a negative number: with 0.2 left and a frame of
    // 1.5 seconds the result is 0, not -1.3.
    _timeLeft = std::max(0.f, _timeLeft - platform::Time::DeltaTime());
    ShowTime();
    if (_timeLeft > 0) return;
    // Set before the event is raised, so a listener that shows the panel again gets a fresh
    // countdown that is not overwritten here.
    _timerEnd = true;
    Hide(true, {});
    TimerEnd.Raise();
}

void SpecialOfferPanel::OnTimerEnd() {
    // The countdown stops here, so that it cannot end a second time while the panel hides.
    _timerEnd = true;
    Hide(true, {});
    TimerEnd.Raise();
}

void SpecialOfferPanel::OnClickNo() {
    // A declined offer must not start the video when the countdown would have run out during the hide.
    _timerEnd = true;
    // TimerEnd is not raised, so its listeners cannot take a refusal for an acceptance.
    Hide(true, {});
    if (AdsManager* ads = AdsManager::Instance()) ads->SetUserDeclineWatchRewInt(true);
}

void SpecialOfferPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["TimeLeft"] = _timeLeft;
    state["TimerEnd"] = _timerEnd;
    state["RewardAmount"] = _rewardAmount;
}

void SpecialOfferPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<SpecialOfferPanel>("SpecialOfferPanel",
                                         [](SpecialOfferPanel& panel, platform::FieldReader& fields) {
                                             panel.LoadFields(fields);
                                             fields.Require("_waitTime", panel._waitTime);
                                             fields.Require("_rewardAmount", panel._rewardAmount);
                                             fields.Require("_timerText", panel._timerText);
                                             // The message is optional in content, which is why
                                             // ResetTimer tests the reference before using it.
                                             fields.Read("_messageText", panel._messageText);
                                         });
    SceneEvent::RegisterCall<SpecialOfferPanel>("OnTimerEnd",
                                                [](SpecialOfferPanel& panel) { panel.OnTimerEnd(); });
    SceneEvent::RegisterCall<SpecialOfferPanel>("OnClickNo",
                                                [](SpecialOfferPanel& panel) { panel.OnClickNo(); });
}
