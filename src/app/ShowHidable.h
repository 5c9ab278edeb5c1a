#pragma once

#include "app/IShowHideable.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <vector>

namespace platform {
class Animator;
class ComponentRegistry;
class FieldReader;
} // namespace platform

// A panel that appears and disappears, optionally through the "Show" and "Hide" states of its animation
// state machine. Its object is active exactly while it is not hidden; `dependObjects` follow it. Content:
//   {"type": "ShowHidable", "anim": "@:Animator", "dependObjects": ["@/Hud/Dimmer"]}
class ShowHidable : public platform::Component, public IShowHideable {
public:
    // The panel's object was activated (true) or deactivated (false) through Showing.
    platform::Event<ShowHidable&, bool> ShowStateChanged;

    static constexpr const char* SHOW_HASH = "Show";
    static constexpr const char* HIDE_HASH = "Hide";

    bool Showing() const override;
    // Activates or deactivates the panel's object when it differs, and reports it.
    void SetShowing(bool showing);
    ShowState CurrentShowState() const override { return _currentShowState; }
    void SetCurrentShowState(ShowState state);

    // Animated: plays "Show" and completes once the state machine has played it (normalised time 0.99).
    void Show(bool animate, std::function<void()> completed) override;
    // Cancels a show that has not completed yet; animated, it completes once "Hide" has played.
    void Hide(bool animate, std::function<void()> completed) override;

    platform::Animator* Anim() const;
    void SetAnim(platform::Animator* anim);
    std::vector<platform::Ref<platform::SceneObject>>& DependObjects() { return _dependObjects; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    virtual void OnShowCompleted() {}
    virtual void OnHideCompleted() {}
    void OnEnable() override;
    void OnDisable() override;

    // Reads "anim" and "dependObjects"; every subclass's content loader calls it.
    void LoadFields(platform::FieldReader& fields);

private:
    // Waits on the panel's own object until the state machine has played `stateName`.
    void WaitForState(const char* stateName, std::function<void()> then);
    void CancelPendingCalls();

    platform::Ref<platform::Animator> _anim;
    std::vector<platform::Ref<platform::SceneObject>> _dependObjects;
    ShowState _currentShowState = ShowState::Hide;
};
