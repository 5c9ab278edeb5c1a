#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Animator;
class Camera;
class ComponentRegistry;
} // namespace platform

class SniperMission;

enum class TouchStatus { NOT_DEFINED = 0, MOVE = 1, WAITING = 2 };

// One finger on the aim: how long it has been down and whether it drags the aim.
struct TouchSet {
    int touch = 0;
    TouchStatus status = TouchStatus::NOT_DEFINED;
    float timer = 0;
};

// Aims the rifle: moves its object (the aim: scope, rifle model and the main camera under it) with a
// finger held for `clickDuration` and then dragged, or with the accelerometer's tilt, always inside bounds
// taken from the input camera's view; and runs the idle sway: a slow drift of the scope and the view it
// carries while the rifle is left alone, still while a finger aims, the rifle recoils or reloads, and in
// tilt mode. Content:
//   {"type": "ToughScriptForSnipper", "clickDuration": 0.2, "anim": "@:Animator", "minBoundMov": 0}
// where the animator has the bool "IsIdle" and the state "idle".
class ToughScriptForSnipper : public platform::Component {
public:
    struct InitObj {
        float touchSensity = 1;
    };

    static ToughScriptForSnipper* Instance() { return _instance.Get().Get(); }

    void Init(const InitObj& settings) { sensvity = settings.touchSensity; }
    void SwitchOnAnim();
    void SwitchOffAnim();
    // The recoil and the reload hold the sway still and let it go on afterwards.
    void PauseSway();
    void ResumeSway();
    void Move(glm::vec2 pos);
    void ChangeInput();
    bool IsTouchFound(int touch) const;
    void Click(glm::vec2 pos) { (void)pos; }
    // Puts the view on the rifle, under its scope so that it sways with it (where there is no scope, on
    // the rifle itself); it keeps its place in the world.
    static void CarryTheView(platform::SceneObject& sniper, platform::Camera& view);

    float clickDuration = 0.2f;
    platform::Ref<platform::Animator> anim;
    float minBoundMov = 0;

    bool interactable = false;
    float sensvity = 1;
    glm::vec2 minAndManX{0.f};
    glm::vec2 minAndMaxY{0.f};
    platform::Ref<platform::Camera> inputCamera;
    platform::Ref<platform::Camera> mainCam;
    bool isMove = false;
    glm::vec2 lastPos{0.f};
    std::vector<TouchSet> touchSetList;
    float normalizedTime = 0;

    static void Register(platform::ComponentRegistry& registry);
    void WriteState(nlohmann::json& state) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    SniperMission& Mission();
    // A screen point in the world, through the input camera, at the aim's depth.
    glm::vec2 WorldPoint(glm::vec2 screen) const;
    void TouchAim();

    platform::Subscription _inputChanged;
    static inline ClassWide<platform::Ref<ToughScriptForSnipper>> _instance;
};
