#pragma once

#include "app/ShowHidable.h"
#include "platform/Event.h"

#include <string>

namespace platform {
class UiText;
}

// The special offer: "VIDEO STARTING IN n.." counts down from `_waitTime`; when it runs out, or the player
// accepts, the panel hides and raises TimerEnd (the gun selection then plays a rewarded interstitial for
// `_rewardAmount` coins). Declining tells the ad manager not to offer rewarded interstitials again this run.
// Content:
//   {"type": "SpecialOfferPanel", "anim": "@:Animator", "_waitTime": 5, "_rewardAmount": 250,
//    "_timerText": "@Window/Timer:Text", "_messageText": "@Window/Message:Text"}
// and its buttons call "OnTimerEnd" (accept) and "OnClickNo".
class SpecialOfferPanel : public ShowHidable {
public:
    platform::Event<> TimerEnd;

    int RewardAmount() const { return _rewardAmount; }
    float TimeLeft() const { return _timeLeft; }

    // Starts the countdown again, then shows.
    void Show(bool animate, std::function<void()> completed) override;
    void ResetTimer();
    void OnTimerEnd();
    void OnClickNo();

    // "VIDEO STARTING IN n..", n the time left rounded to the nearest second (halves to even).
    static std::string TimerText(float timeLeft);
    static std::string Message(int rewardAmount);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    void ShowTime();

    float _waitTime = 5;
    platform::Ref<platform::UiText> _timerText;
    platform::Ref<platform::UiText> _messageText;
    int _rewardAmount = 0;
    float _timeLeft = 0;
    bool _timerEnd = false;
};
