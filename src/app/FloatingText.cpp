/*
 * Shows a text for as long as its animator's clip runs, then destroys the object. Enabling it
 * takes the label beside the animator and starts the routine that waits out the clip. SetText
 * writes to the label held at that moment.
 */
#include "app/FloatingText.h"

#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"

void FloatingText::OnEnable() {
    platform::Animator* animator = _animator.Get();
    if (!animator) return;
    _damageText = animator->GetComponent<platform::UiText>();
    StartRoutine(DestroyAfterClip());
}

platform::Routine FloatingText::DestroyAfterClip() {
    // A state machine below this object enters its state only after this object has come on.
    co_await platform::Until{[this] { return !_animator || !_animator->CurrentStateName().empty(); }};
    if (platform::Animator* animator = _animator.Get()) {
        // A 2-second clip at normalized time 0.25 has 1.5 seconds left; one already at or past its
        // end gives no wait.
        const float left = animator->CurrentClipLength() * (1.f - animator->NormalizedTime());
        if (left > 0) co_await platform::Seconds{left};
    }
    Engine().Destroy(Object());
}

void FloatingText::SetText(const std::string& text) {
    if (auto* label = _damageText.Get()) label->SetText(text);
}

void FloatingText::Register(platform::ComponentRegistry& registry) {
    registry.Register<FloatingText>("FloatingText", [](FloatingText& text, platform::FieldReader& fields) {
        fields.Require("animator", text._animator);
        fields.Read("damageText", text._damageText);
    });
}
