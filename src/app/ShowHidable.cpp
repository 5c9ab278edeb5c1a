#include "app/ShowHidable.h"

#include "core/LateCall.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace {
// How far a show or hide state must have played before the panel counts as shown or hidden.
constexpr float CompletedNormalizedTime = 0.99f;
} // namespace

const char* ShowStateName(ShowState state) {
    switch (state) {
    case ShowState::ShowAnimation: return "ShowAnimation";
    case ShowState::Show: return "Show";
    case ShowState::HideAnimation: return "HideAnimation";
    case ShowState::Hide: return "Hide";
    }
    return "?";
}

platform::Animator* ShowHidable::Anim() const { return _anim.Get(); }
void ShowHidable::SetAnim(platform::Animator* anim) { _anim = anim; }

bool ShowHidable::Showing() const { return Object().ActiveSelf(); }

void ShowHidable::SetShowing(bool showing) {
    if (showing == Object().ActiveSelf()) return;
    Object().SetActive(showing);
    ShowStateChanged.Raise(*this, showing);
}

void ShowHidable::SetCurrentShowState(ShowState state) {
    if (state == _currentShowState) return;
    if (state == ShowState::ShowAnimation || state == ShowState::Show) {
        if (!Showing()) SetShowing(true);
    } else if (state == ShowState::Hide) {
        if (Showing()) SetShowing(false);
    }
    _currentShowState = state;
}

void ShowHidable::Show(bool animate, std::function<void()> completed) {
    SetCurrentShowState(ShowState::ShowAnimation);
    auto finish = [this, completed = std::move(completed)] {
        SetCurrentShowState(ShowState::Show);
        OnShowCompleted();
        if (completed) completed();
    };
    // Under an inactive parent nothing can play: the show completes at once.
    if (animate && _anim && Object().ActiveInHierarchy()) {
        _anim->Play(SHOW_HASH);
        WaitForState(SHOW_HASH, std::move(finish));
    } else {
        finish();
    }
}

void ShowHidable::Hide(bool animate, std::function<void()> completed) {
    SetCurrentShowState(ShowState::HideAnimation);
    CancelPendingCalls();
    if (animate && _anim) {
        // A panel that is not on screen has nothing to play and no hide to complete.
        if (!Object().ActiveInHierarchy()) {
            SetCurrentShowState(ShowState::Hide);
            return;
        }
        _anim->Play(HIDE_HASH);
        WaitForState(HIDE_HASH, [this, completed = std::move(completed)] {
            if (_currentShowState == ShowState::Hide) return;
            SetCurrentShowState(ShowState::Hide);
            OnHideCompleted();
            if (completed) completed();
        });
    } else {
        SetCurrentShowState(ShowState::Hide);
        if (completed) completed();
    }
}

void ShowHidable::WaitForState(const char* stateName, std::function<void()> then) {
    platform::Ref<platform::Animator> anim = _anim;
    LateCall::Create(&Object()).Call(
        [anim, stateName] {
            // A state machine that went away has nothing left to wait for.
            if (!anim) return true;
            return anim->IsInState(stateName) && anim->NormalizedTime() >= CompletedNormalizedTime;
        },
        std::move(then));
}

void ShowHidable::CancelPendingCalls() {
    for (LateCall* call : Object().GetComponents<LateCall>())
        if (!call->IsDestroyed()) call->Destroy();
}

void ShowHidable::OnEnable() {
    for (auto& object : _dependObjects)
        if (object) object->SetActive(true);
}

void ShowHidable::OnDisable() {
    for (auto& object : _dependObjects)
        if (object && !object->IsDestroyed()) object->SetActive(false);
}

void ShowHidable::LoadFields(platform::FieldReader& fields) {
    fields.Read("anim", _anim);
    fields.Read("dependObjects", _dependObjects);
}

void ShowHidable::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Showing"] = Showing();
    state["CurrentShowState"] = ShowStateName(_currentShowState);
}

void ShowHidable::Register(platform::ComponentRegistry& registry) {
    registry.Register<ShowHidable>(
        "ShowHidable", [](ShowHidable& panel, platform::FieldReader& fields) { panel.LoadFields(fields); });
}
