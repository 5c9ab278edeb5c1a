#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class Animator;
class ComponentRegistry;
class UiText;
} // namespace platform

// A text that rises and fades through its state machine's clip, then goes away with its object. The label
// is the one beside the state machine. Content: {"type": "FloatingText", "animator": "@Text:Animator"}
class FloatingText : public platform::Component {
public:
    void SetText(const std::string& text);
    platform::UiText* DamageText() const { return _damageText.Get(); }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;

private:
    platform::Routine DestroyAfterClip();

    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::UiText> _damageText;
};
