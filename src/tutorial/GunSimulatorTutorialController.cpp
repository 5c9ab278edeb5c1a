#include "tutorial/GunSimulatorTutorialController.h"

#include "app/BenchGun.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "app/SimulatorStage.h"
#include "builder/BuildLevelManager.h"
#include "gun/AmericanRiffleBoltCarrier.h"
#include "gun/BulletProviderHolder.h"
#include "gun/Gun.h"
#include "gun/IBulletProvider.h"
#include "gun/IntractableGunPart.h"
#include "gun/MagazineHolder.h"
#include "gun/SafetySwitch.h"
#include "gun/SimpleHandleBoltCarrier.h"
#include "gun/Trigger.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"
#include "persistence/PrefManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Physics2D.h"
#include "simulation/SimulateModePanelScript.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Build {

namespace {

constexpr glm::vec3 WorldUp{0.f, 1.f, 0.f};
constexpr glm::vec3 WorldForward{0.f, 0.f, 1.f};

bool Has(const std::vector<ShootFailReason>& reasons, ShootFailReason reason) {
    return std::find(reasons.begin(), reasons.end(), reason) != reasons.end();
}

// The bolts a finger draws straight back by their handle.
bool DrawnByHandle(const ::BoltCarrier* bolt) {
    return dynamic_cast<const SimpleHandleBoltCarrier*>(bolt) ||
           dynamic_cast<const AmericanRiffleBoltCarrier*>(bolt);
}

glm::vec3 Direction(glm::vec3 vector) {
    const float length = glm::length(vector);
    return length > 0 ? vector / length : glm::vec3(0.f);
}

// The middle of the detector's touch area, where a finger takes the part.
glm::vec3 WorldOf(const InteractionDetector& detector) {
    const platform::SceneObject* touch = detector.TouchGO();
    if (!touch) return glm::vec3(0.f);
    glm::vec2 centre{0.f};
    if (const auto* area = touch->GetComponent<platform::Collider2D>()) centre = area->Offset();
    return touch->Transform().TransformPoint(glm::vec3(centre, 0.f));
}

// Every interactive part of the gun, each once.
std::vector<IIntractableGunPart*> IntractablePartsOf(const ::Gun& gun) {
    std::vector<IIntractableGunPart*> parts;
    for (GunPart* part : gun.GunParts()) {
        auto* intractable = dynamic_cast<IIntractableGunPart*>(part);
        if (intractable && std::find(parts.begin(), parts.end(), intractable) == parts.end())
            parts.push_back(intractable);
    }
    return parts;
}

} // namespace

bool GunSimulatorTutorialController::HasReloadTutorialComplete() {
    return PrefManager::GetBool(HasReloadTutorialCompleteKey, false);
}
bool GunSimulatorTutorialController::HasLoadTutorialComplete() {
    return PrefManager::GetBool(HasLoadTutorialCompleteKey, false);
}
bool GunSimulatorTutorialController::HasSafetySwitchTutorialComplete() {
    return PrefManager::GetBool(HasSafetySwitchTutorialCompleteKey, false);
}

Core::TutorialManager* GunSimulatorTutorialController::TutorialManager() const {
    return Core::TutorialManager::Instance();
}

::Gun* GunSimulatorTutorialController::ReadyGun() const {
    if (const SimulatorStage* stage = _stage.Get()) return stage->Ready() ? stage->Gun() : nullptr;
    // In the build scene the lesson follows the scene's own gun once it stands there.
    if (Build::LevelManager::Instance()) return BenchGun::FindReady();
    return _gun.Get();
}

void GunSimulatorTutorialController::Start() { _started = true; }

void GunSimulatorTutorialController::Update() {
    // The hints follow whichever gun stands on the bench, once the player has agreed to the lessons.
    if (!_started || !(_stage || Build::LevelManager::Instance()) || !Core::TutorialManager::AllowTutorial())
        return;
    ::Gun* bench = ReadyGun();
    if (bench && bench != _gun.Get()) Init(bench);
}

void GunSimulatorTutorialController::Init(::Gun* gun) {
    _gun = gun;
    _shootAttemptFailed.Reset();
    if (!gun) return;
    _shootAttemptFailed = platform::Subscription(
        gun->ShootAttemptFailed, [this](::Gun* failed, const std::vector<ShootFailReason>& reasons) {
            OnShootAttemptFailed(failed, reasons);
        });
}

bool GunSimulatorTutorialController::PanelOpen() const {
    if (const ::PopUpPanel* popUp = SharedUIManager::PopUpPanel(); popUp && popUp->Showing()) return true;
    return std::any_of(_blockingPanels.begin(), _blockingPanels.end(),
                       [](const auto& panel) { return panel && panel->ActiveInHierarchy(); });
}

void GunSimulatorTutorialController::OnShootAttemptFailed(::Gun* gun,
                                                          const std::vector<ShootFailReason>& reasons) {
    Core::TutorialManager* manager = TutorialManager();
    if (!manager || manager->ShowingTutorial() || Teaching() || !Core::TutorialManager::AllowTutorial())
        return;
    // An open panel would lose its own controls to the hint: the hint waits for another refusal.
    if (PanelOpen()) return;
    std::vector<std::shared_ptr<Tutorial>> hints;
    const ::BulletProviderHolder* holder = gun->BulletProviderHolder();
    const IBulletProvider* provider = holder ? holder->AttachedBulletProvider() : nullptr;
    if (!HasReloadTutorialComplete() && dynamic_cast<const MagazineHolder*>(holder) &&
        Has(reasons, ShootFailReason::NoBullet))
        if (auto hint = ReloadTutorial()) hints.push_back(hint);
    if (provider && provider->CurrentBullets() > 0 && !HasLoadTutorialComplete() && gun->BoltCarrier() &&
        Has(reasons, ShootFailReason::NotLoaded))
        if (auto hint = LoadTutorial()) hints.push_back(hint);
    if (!HasSafetySwitchTutorialComplete() && Has(reasons, ShootFailReason::LockSafetySwitch))
        if (auto hint = SafetySwitchTutorial()) hints.push_back(hint);
    if (!hints.empty()) manager->ShowTutorials(std::move(hints));
}

SimulateModePanelScript* GunSimulatorTutorialController::SimulatePanel() const {
    if (SimulateModePanelScript* panel = _simulatePanel.Get()) return panel;
    return Engine().FindObjectOfType<SimulateModePanelScript>();
}

GunSimulatorTutorialController::Gesture GunSimulatorTutorialController::GestureFor(GunPart& part) const {
    const auto linear = [](const LinearInteractionDetector* detector, float distance) {
        Gesture gesture;
        if (!detector) return gesture;
        gesture.position = WorldOf(*detector);
        if (detector->DirectionProvider()) gesture.direction = Direction(detector->DirectionProvider()());
        gesture.distance = distance;
        return gesture;
    };
    if (auto* holder = dynamic_cast<MagazineHolder*>(&part))
        return linear(holder->LinearInteractionDetector(), GestureDistance);
    if (auto* safety = dynamic_cast<SafetySwitch*>(&part)) {
        Gesture gesture;
        if (const TapInteractionDetector* tap = safety->TapInteractionDetector())
            gesture.position = WorldOf(*tap);
        gesture.tap = true;
        return gesture;
    }
    if (auto* bolt = dynamic_cast<SimpleHandleBoltCarrier*>(&part))
        return linear(bolt->LinearInteractionDetector(), GestureDistance);
    if (auto* bolt = dynamic_cast<AmericanRiffleBoltCarrier*>(&part))
        return linear(bolt->LinearInteractionDetector(), GestureDistance);
    if (auto* trigger = dynamic_cast<::Trigger*>(&part)) {
        if (trigger->LinearInteractionDetector())
            return linear(trigger->LinearInteractionDetector(), TriggerGestureDistance);
        if (const AngularInteractionDetector* angular = trigger->AngularInteractionDetector()) {
            const glm::vec3 axis = Direction(angular->DetectDirection());
            if (std::abs(glm::dot(axis, WorldForward)) < 0.9f) throw platform::Error("Not Implemented");
            Gesture gesture;
            gesture.position = WorldOf(*angular) - 0.5f * WorldUp;
            gesture.direction = Direction(glm::cross(WorldUp, axis));
            gesture.distance = TriggerGestureDistance;
            return gesture;
        }
        return {};
    }
    Engine().Log().Error("Not Implemented");
    return {};
}

void GunSimulatorTutorialController::HighLightAndShowGesture(GunPart& part) {
    // Worked out first: a part the hand cannot show fails before any control is switched off.
    const Gesture gesture = GestureFor(part);
    if (SimulateModePanelScript* panel = SimulatePanel()) {
        panel->DisableActionButtons = true;
        panel->RefreshButtons();
    }
    if (Core::TutorialManager* manager = TutorialManager()) manager->DeActivateAllActiveButtons();
    if (::Gun* gun = Gun()) {
        std::vector<IIntractableGunPart*> others = IntractablePartsOf(*gun);
        std::erase(others, dynamic_cast<IIntractableGunPart*>(&part));
        gun->AddDisableParts(others);
    }
    if (GestureHighlightPanel* panel = Core::TutorialManager::GestureHighlightPanel()) {
        panel->SetTargetPosition(gesture.position);
        panel->SetGestureDirection(gesture.direction);
        panel->SetIsTap(gesture.tap);
        panel->SetGestureDistance(gesture.distance);
        Core::TutorialManager::ShowIfHidden(*panel);
    }
}

void GunSimulatorTutorialController::ClearHighlights() {
    if (Core::TutorialManager* manager = TutorialManager()) manager->ClearDeActivatedButtons();
    if (GestureHighlightPanel* panel = Core::TutorialManager::GestureHighlightPanel();
        panel && panel->Showing())
        panel->Hide(true, {});
    if (SimulateModePanelScript* panel = SimulatePanel()) {
        panel->DisableActionButtons = false;
        panel->RefreshButtons();
    }
    if (::Gun* gun = Gun()) {
        std::vector<IIntractableGunPart*> off;
        for (IIntractableGunPart* part : IntractablePartsOf(*gun))
            if (!part->EnableInteraction()) off.push_back(part);
        gun->RemoveDisableParts(off);
    }
}

platform::Routine GunSimulatorTutorialController::WaitUntil(std::function<bool()> condition,
                                                            std::function<void()> completed) {
    co_await platform::Until{[&condition] { return condition(); }};
    if (completed) completed();
}

std::shared_ptr<SimpleTutorial>
GunSimulatorTutorialController::Hint(GunPart& part, std::function<bool()> done, const char* key) {
    platform::Ref<GunPart> target(&part);
    return std::make_shared<SimpleTutorial>(
        [this, target, done = std::move(done), key](SimpleTutorial::Finish finish) {
            StartRoutine(HintSteps(target, done, key, std::move(finish)));
        });
}

platform::Routine GunSimulatorTutorialController::HintSteps(platform::Ref<GunPart> part,
                                                            std::function<bool()> done, const char* key,
                                                            std::function<void()> finish) {
    ++_teaching;
    co_await WaitUntil([this] { return !_gun || !_gun->IsInTransition(); }, {});
    if (!part || !_gun) {
        // The gun went from the bench: nothing to teach on it.
        --_teaching;
        co_return;
    }
    HighLightAndShowGesture(*part);
    co_await WaitUntil([&done, &part] { return !part || done(); }, {});
    PrefManager::SetBool(key, true);
    ClearHighlights();
    --_teaching;
    finish();
}

std::shared_ptr<SimpleTutorial> GunSimulatorTutorialController::ReloadTutorial() {
    ::Gun* gun = Gun();
    auto* holder = gun ? dynamic_cast<MagazineHolder*>(gun->BulletProviderHolder()) : nullptr;
    if (!holder) {
        Engine().Log().Error("Not Implemented");
        return nullptr;
    }
    platform::Ref<MagazineHolder> watched(holder);
    return Hint(
        *holder,
        [watched] { return watched && watched->CurrentState() == MagazineHolder::State::AutoMoving; },
        HasReloadTutorialCompleteKey);
}

std::shared_ptr<SimpleTutorial> GunSimulatorTutorialController::LoadTutorial() {
    ::Gun* gun = Gun();
    ::BoltCarrier* bolt = gun ? gun->BoltCarrier() : nullptr;
    if (!DrawnByHandle(bolt)) {
        Engine().Log().Error("Not Implemented");
        return nullptr;
    }
    platform::Ref<::BoltCarrier> watched(bolt);
    return Hint(
        *bolt, [watched] { return watched && watched->LockedBullet(); }, HasLoadTutorialCompleteKey);
}

std::shared_ptr<SimpleTutorial> GunSimulatorTutorialController::SafetySwitchTutorial() {
    ::Gun* gun = Gun();
    ::SafetySwitch* safety = gun ? gun->SafetySwitch() : nullptr;
    if (!safety) {
        Engine().Log().Error("Didn't have safety switch");
        return nullptr;
    }
    platform::Ref<::SafetySwitch> watched(safety);
    return Hint(
        *safety,
        [watched] { return watched && watched->CurrentSafetyMode() != ::SafetySwitch::SafetyMode::Lock; },
        HasSafetySwitchTutorialCompleteKey);
}

std::shared_ptr<SimpleTutorial> GunSimulatorTutorialController::ShootTutorial() {
    return std::make_shared<SimpleTutorial>(
        [this](SimpleTutorial::Finish finish) { StartRoutine(ShootSteps(std::move(finish))); });
}

platform::Routine GunSimulatorTutorialController::ShootSteps(std::function<void()> finish) {
    ::Gun* gun = Gun();
    ::BulletProviderHolder* holder = gun ? gun->BulletProviderHolder() : nullptr;
    const IBulletProvider* provider = holder ? holder->BulletProvider() : nullptr;
    if (!provider) {
        Engine().Log().Error("No Bullet Provider");
        co_return;
    }
    if (provider->CurrentBullets() == 0)
        if (const auto hint = ReloadTutorial()) co_await hint->AsExecuteEnumerator();
    if (_gun && _gun->BoltCarrier() && !_gun->BoltCarrier()->Loaded())
        if (const auto hint = LoadTutorial()) co_await hint->AsExecuteEnumerator();
    if (_gun && _gun->SafetySwitch() &&
        _gun->SafetySwitch()->CurrentSafetyMode() == ::SafetySwitch::SafetyMode::Lock)
        if (const auto hint = SafetySwitchTutorial()) co_await hint->AsExecuteEnumerator();
    if (!_gun || !_gun->Trigger()) co_return;
    ++_teaching;
    platform::Ref<::Trigger> trigger(_gun->Trigger());
    HighLightAndShowGesture(*trigger);
    co_await WaitUntil([&trigger] { return !trigger || trigger->IsActivated(); }, {});
    ClearHighlights();
    --_teaching;
    if (trigger) finish();
}

void GunSimulatorTutorialController::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Gun"] = _gun ? _gun->Object().Name() : "";
    state["Teaching"] = Teaching();
    state["HasReloadTutorialComplete"] = HasReloadTutorialComplete();
    state["HasLoadTutorialComplete"] = HasLoadTutorialComplete();
    state["HasSafetySwitchTutorialComplete"] = HasSafetySwitchTutorialComplete();
}

void GunSimulatorTutorialController::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunSimulatorTutorialController>(
        "GunSimulatorTutorialController",
        [](GunSimulatorTutorialController& controller, platform::FieldReader& fields) {
            fields.Read("stage", controller._stage);
            fields.Read("simulatePanel", controller._simulatePanel);
            fields.Read("blockingPanels", controller._blockingPanels);
            fields.RequireEveryEntry("blockingPanels");
        });
}

} // namespace Build
