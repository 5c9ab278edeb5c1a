#include "missions/ToughScriptForSnipper.h"

#include "missions/SniperMission.h"
#include "missions/SniperScript.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

SniperMission& ToughScriptForSnipper::Mission() { return SniperMission::Current(); }

void ToughScriptForSnipper::Awake() { _instance.Get() = platform::Ref<ToughScriptForSnipper>(this); }

void ToughScriptForSnipper::OnDestroy() {
    // Clears the shared reference only if it is still this one, so an instance that has since
    // taken its place is kept.
    if (_instance.Get() == this) _instance.Get() = nullptr;
}

void ToughScriptForSnipper::OnEnable() {
    _inputChanged = platform::Subscription(Mission().ChangeInputMethod, [this] { ChangeInput(); });
}

void ToughScriptForSnipper::OnDisable() { _inputChanged = {}; }

// Tilt control needs the idle sway stopped, or the animation would go on beside it; going back to
// touch resumes the sway where it was saved.
void ToughScriptForSnipper::ChangeInput() {
    if (Mission().IsAccelerometer()) {
        lastPos = glm::vec2(Transform().Position());
        SwitchOffAnim();
    } else {
        SwitchOnAnim();
    }
}

void ToughScriptForSnipper::Start() {
    mainCam = platform::Camera::Main();
    if (platform::SceneObject* input = Engine().FindWithTag("InputCamera"))
        inputCamera = input->GetComponent<platform::Camera>();
    if (!inputCamera) inputCamera = mainCam;
    if (inputCamera) {
        const glm::vec2 size = inputCamera->PixelSize();
        const float depth = glm::dot(Transform().Position() - inputCamera->Transform().Position(),
                                     inputCamera->Transform().Forward());
        const glm::vec3 low = inputCamera->ScreenToWorldPoint({0, 0, depth});
        const glm::vec3 high = inputCamera->ScreenToWorldPoint({size, depth});
        minAndManX = {low.x + 3, high.x - 3};
        minAndMaxY = {low.y + 1, high.y - 4};
    }
    // A rifle brought in by a switch gets the view from the mission once it is in place.
    if (mainCam && !Mission().IsChangingWepon())
        if (platform::SceneObject* sniper = Engine().FindWithTag("Sniper")) CarryTheView(*sniper, *mainCam);
    if (Mission().IsAccelerometer()) {
        lastPos = glm::vec2(Transform().Position());
        SwitchOffAnim();
    }
    sensvity = Mission().TouchSensvity();
    interactable = true;
    if (anim) anim->SetSpeed(Mission().AnimatorSpeed());
}

void ToughScriptForSnipper::CarryTheView(platform::SceneObject& sniper, platform::Camera& view) {
    const SniperScript* rifle = sniper.GetComponent<SniperScript>();
    platform::SceneObject* holder = rifle && rifle->ScopeCentre() ? rifle->ScopeCentre() : &sniper;
    platform::SceneObject& camera = view.Object();
    if (&camera == holder || holder->IsDescendantOf(camera)) return;
    camera.SetParent(holder, true);
}

// With no camera the pixel position comes back unchanged. The depth is taken anew on each call,
// since the aim and camera can move.
glm::vec2 ToughScriptForSnipper::WorldPoint(glm::vec2 screen) const {
    if (!inputCamera) return screen;
    const float depth = glm::dot(Transform().Position() - inputCamera->Transform().Position(),
                                 inputCamera->Transform().Forward());
    return glm::vec2(inputCamera->ScreenToWorldPoint({screen, depth}));
}

// The aim follows the finger's travel, not its place: from lastPos (2, 1) to pos (3, 1) with
// sensvity 0.5, an aim at x 4 goes to 4.5, then is held to the limits.
void ToughScriptForSnipper::Move(glm::vec2 pos) {
    const SniperScript* rifle = SniperScript::Instance();
    const bool reloading = rifle && rifle->isReloading;
    if (!reloading && !Mission().IsChangingWepon()) {
        const glm::vec3 at = Transform().Position();
        glm::vec2 moved = glm::vec2(at) + (pos - lastPos) * sensvity;
        // Bounds that cross (a view too small for the margins) hold the aim in their middle.
        moved.x = minAndManX.x <= minAndManX.y ? std::clamp(moved.x, minAndManX.x, minAndManX.y)
                                               : (minAndManX.x + minAndManX.y) / 2;
        moved.y = minAndMaxY.x <= minAndMaxY.y ? std::clamp(moved.y, minAndMaxY.x, minAndMaxY.y)
                                               : (minAndMaxY.x + minAndMaxY.y) / 2;
        Transform().SetPosition({moved, at.z});
    }
    // Updated even while reloading or changing weapon, so that travel made meanwhile does not
    // arrive as one jump afterwards.
    lastPos = pos;
}

bool ToughScriptForSnipper::IsTouchFound(int touch) const {
    return std::any_of(touchSetList.begin(), touchSetList.end(),
                       [&](const TouchSet& set) { return set.touch == touch; });
}

void ToughScriptForSnipper::Update() {
    if (!interactable) return;
    SniperMission& mission = Mission();
    if (mission.IsAccelerometer()) {
        const glm::vec3 acc = Engine().Input().Acceleration();
        const glm::vec2 idle = mission.IdlePosForAcc();
        const float step = platform::Time::DeltaTime() * mission.SensitivityForAccel();
        // Move subtracts lastPos again, so only the tilt times step and sensvity remains. The aim
        // rests when acc.x equals idle.x and acc.y equals -idle.y, because idle.y is added.
        Move({lastPos.x + (acc.x - idle.x) * step, lastPos.y + (acc.y + idle.y) * step});
        return;
    }
    TouchAim();
}

void ToughScriptForSnipper::TouchAim() {
    const platform::Input& input = Engine().Input();
    if (input.TouchCount() == 0) {
        touchSetList.clear();
        return;
    }
    const platform::Touch& touch = input.GetTouch(0);
    auto set = std::find_if(touchSetList.begin(), touchSetList.end(),
                            [&](const TouchSet& s) { return s.touch == touch.fingerId; });
    if (set == touchSetList.end()) {
        touchSetList.push_back({touch.fingerId, TouchStatus::NOT_DEFINED, 0});
        set = touchSetList.end() - 1;
    }
    if (touch.phase == platform::TouchPhase::Ended || touch.phase == platform::TouchPhase::Canceled) {
        if (set->status == TouchStatus::MOVE || set->status == TouchStatus::WAITING) {
            isMove = false;
            SwitchOnAnim();
        }
        touchSetList.erase(set);
        return;
    }
    set->timer += platform::Time::DeltaTime();
    if (set->timer >= clickDuration && !isMove && set->status == TouchStatus::NOT_DEFINED) {
        lastPos = WorldPoint(touch.position);
        set->status = TouchStatus::WAITING;
        isMove = true;
        // The finger steadies the rifle while it aims.
        SwitchOffAnim();
    }
    if (set->status == TouchStatus::MOVE) {
        Move(WorldPoint(touch.position));
    } else if (set->status == TouchStatus::WAITING) {
        set->status = TouchStatus::MOVE;
        Move(WorldPoint(touch.position));
    }
}

void ToughScriptForSnipper::SwitchOffAnim() {
    if (!anim) return;
    // Saved only in the idle state, so another state's time never overwrites the point to resume
    // from.
    if (anim->IsInState("idle")) normalizedTime = anim->NormalizedTime();
    anim->SetBool("IsIdle", false);
}

void ToughScriptForSnipper::SwitchOnAnim() {
    if (!anim) return;
    anim->SetBool("IsIdle", true);
    anim->Play("idle", normalizedTime);
}

void ToughScriptForSnipper::PauseSway() {
    if (!anim) return;
    if (anim->IsInState("idle")) normalizedTime = anim->NormalizedTime();
    anim->SetEnabled(false);
}

void ToughScriptForSnipper::ResumeSway() {
    if (!anim) return;
    anim->SetEnabled(true);
    // Back on from where it stopped, rather than from its start.
    if (anim->GetBool("IsIdle")) anim->Play("idle", normalizedTime);
}

void ToughScriptForSnipper::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["interactable"] = interactable;
    state["isMove"] = isMove;
}

void ToughScriptForSnipper::Register(platform::ComponentRegistry& registry) {
    registry.Register<ToughScriptForSnipper>(
        "ToughScriptForSnipper", [](ToughScriptForSnipper& aim, platform::FieldReader& fields) {
            // The negated comparison also rejects NaN, which a plain test for less than 0 would
            // let through.
            if (fields.Read("clickDuration", aim.clickDuration) && !(aim.clickDuration >= 0))
                fields.Fail("clickDuration", "cannot be less than 0");
            fields.Read("anim", aim.anim);
            fields.Read("minBoundMov", aim.minBoundMov);
        });
}
