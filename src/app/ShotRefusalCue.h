#pragma once

#include "gun/ShootFailReason.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <string>
#include <vector>

namespace platform {
class AudioSource;
class CanvasGroup;
class ComponentRegistry;
class UiText;
} // namespace platform

class Gun;
class SimulatorStage;

// What a refused trigger pull tells the player: the dry click of a hammer falling on nothing, and a short
// line saying why in plain words, which fades after a moment. It follows whichever gun is on the bench.
// Content:
//   {"type": "ShotRefusalCue", "stage": "@/Stage:SimulatorStage", "group": "@Cue:CanvasGroup",
//    "label": "@Cue/Text:Text", "click": "@Click:AudioSource"}
class ShotRefusalCue : public platform::Component {
public:
    // Real seconds the words stay, then fade out over.
    static constexpr float ShownSeconds = 1.8f;
    static constexpr float FadeSeconds = 0.4f;

    // One line per reason, in the gun's order; a refusal with no reason means a spent case sits in the
    // chamber.
    static std::string Words(const std::vector<ShootFailReason>& reasons);

    const std::string& ShownWords() const { return _words; }
    // Dry clicks played so far.
    int Clicks() const { return _clicks; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Follow(Gun* gun);
    void OnRefused(const std::vector<ShootFailReason>& reasons);
    void SetAlpha(float alpha);

    platform::Ref<SimulatorStage> _stage;
    platform::Ref<platform::CanvasGroup> _group;
    platform::Ref<platform::UiText> _label;
    platform::Ref<platform::AudioSource> _click;
    platform::Ref<Gun> _followed;
    platform::Subscription _refused;
    std::string _words;
    int _clicks = 0;
    float _age = 0;
    bool _showing = false;
};
