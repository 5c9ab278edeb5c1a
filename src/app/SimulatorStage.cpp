#include "app/SimulatorStage.h"

#include "app/BenchGun.h"
#include "app/BenchHint.h"
#include "app/GestureHints.h"
#include "core/GameSettings.h"
#include "gun/Gun.h"
#include "gun/Trigger.h"
#include "interaction/InputController.h"
#include "menu/GunsManager.h"
#include "persistence/GlobalHandler.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/TextRenderer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "simulation/GunAutoSimulator.h"

#include <nlohmann/json.hpp>

void SimulatorStage::RequireGun(platform::Engine& engine, const std::string& gunId) {
    const GunsScriptable catalogue = GunsScriptable::Load(engine.Content());
    if (!catalogue.Find(gunId))
        throw UnknownGunError("There is no gun '" + gunId + "' in " + GunsScriptable::File +
                              "; the guns are: " + catalogue.IdList());
}

void SimulatorStage::Awake() {
    _instance.Get() = this;
    GunsManager* guns = GunsManager::Instance();
    try {
        if (!guns) throw platform::Error("the scene has no GunsManager");
        _catalogue = guns->Guns();
    } catch (const platform::Error& error) {
        // No catalogue, no gun: the bench says why.
        ShowError(std::string("The guns could not be loaded: ") + error.what());
        for (const auto& arrow : {_previousButton, _nextButton})
            if (arrow) arrow->Object().SetActive(false);
        return;
    }
    const std::string& chosen = ChosenGun();
    _index = chosen.empty() ? 0 : _catalogue->IndexOf(chosen);
    if (_index == _catalogue->Count())
        throw UnknownGunError("There is no gun '" + chosen + "' in " + GunsScriptable::File +
                              "; the guns are: " + _catalogue->IdList());
    // With a single gun there is nothing to page to.
    for (const auto& arrow : {_previousButton, _nextButton})
        if (arrow) arrow->Object().SetActive(_catalogue->Count() > 1);
    RequestGun();
}

void SimulatorStage::OnEnable() {
    _shake = platform::Subscription(InputController::ShakeDetected(), [this] { OnShake(); });
    if (_previousButton)
        _previousClick = platform::Subscription(_previousButton->Click, [this] { PreviousGun(); });
    if (_nextButton) _nextClick = platform::Subscription(_nextButton->Click, [this] { NextGun(); });
}

void SimulatorStage::OnDisable() {
    _shake = {};
    _previousClick = {};
    _nextClick = {};
    _squeezing = false;
}

void SimulatorStage::OnDestroy() {
    // The bench no longer needs its gun's template.
    if (GunsManager* guns = GunsManager::Instance(); guns && _details) guns->RemoveGun(_details->Id());
}

void SimulatorStage::Start() {
    _started = true;
    ReadyGun();
}

void SimulatorStage::ReadyGun() {
    // A gun that could not be built, or is still on its way, leaves the bench empty for now.
    if (!_gun) return;
    _gun->Init();
    _bringUp = StartRoutine(BringUp());
}

void SimulatorStage::Page(int step) {
    if (!_catalogue) return;
    const std::size_t count = _catalogue->Count();
    // A gun still locked is bought in the menu, not tried out here.
    for (std::size_t k = 1; k < count; ++k) {
        const std::size_t index = (_index + (step > 0 ? k : count - k)) % count;
        if (!GlobalHandler::IsItemLocked(*_catalogue->Guns()[index])) return ShowGun(index);
    }
}

void SimulatorStage::ShowGun(std::size_t index) {
    if (!_catalogue) return;
    ClearGun();
    _index = index % _catalogue->Count();
    RequestGun();
}

void SimulatorStage::RequestGun() {
    _details = _catalogue->Guns()[_index];
    _gunError.clear();
    GunsManager* guns = GunsManager::Instance();
    _task = guns ? guns->GetGun(_details->Id()) : nullptr;
    if (!_task) {
        ShowError("The " + _details->Name() + " could not be loaded: the scene has no GunsManager");
        return;
    }
    if (!_task->IsLoading()) {
        PlaceGun();
        return;
    }
    if (_hint) _hint->SetText("Loading the " + _details->Name() + "…");
    _waitForGun = StartRoutine(WaitForGun());
}

platform::Routine SimulatorStage::WaitForGun() {
    while (_task && _task->IsLoading()) co_await platform::NextFrame{};
    if (_task) PlaceGun();
}

void SimulatorStage::PlaceGun() {
    if (!_task->Error().empty()) {
        ShowError(_task->Error());
        return;
    }
    try {
        BuildGunObject();
    } catch (const platform::ContentError& error) {
        // Bad content of one gun: the player is told on the bench, the rest of the game goes on.
        ShowError("The " + _details->Name() + " could not be loaded: " + error.what());
        return;
    }
    // The hint comes once the parts are up and say what they take.
    if (_hint) _hint->SetText("");
    if (_started) ReadyGun();
}

void SimulatorStage::ShowError(const std::string& message) {
    _gunError = message;
    Engine().Log().Error(message);
    if (_hint) _hint->SetText(message);
}

void SimulatorStage::BuildGunObject() {
    const float scale = _details->SelectionScale();
    // Built as the scene would hold it: the template under the gun's own name, on the bench.
    const platform::ObjectTemplate& gunPrefab = _task->GunPrefab();
    const auto node = std::make_shared<const nlohmann::json>(
        nlohmann::json{{"name", "Gun_" + _details->Id()},
                       {"template", gunPrefab.file},
                       {"transform",
                        {{"position", {_benchPosition.x, _benchPosition.y, _benchPosition.z}},
                         {"scale", {scale, scale, 1}}}}});
    const std::string entry = "/_gunDetailsList/" + std::to_string(_index);
    platform::SceneObject& object =
        Engine().Instantiate(platform::ObjectTemplate{node, GunsScriptable::File, entry});
    ::Gun* gun = object.GetComponent<::Gun>();
    if (!gun) {
        Engine().Destroy(object);
        throw platform::ContentError(gunPrefab.file, "", "a gun template needs a gun on its root object");
    }
    _gunObject = platform::Ref<platform::SceneObject>(&object);
    _gun = platform::Ref<::Gun>(gun);
    _gun->SetGunDetails(_details);
}

void SimulatorStage::ClearGun() {
    _ready = false;
    StopRoutine(_bringUp);
    StopRoutine(_squeeze);
    _squeezing = false;
    // A finger on a part of the old gun lets go of it first, so that every part ends its drag the usual way.
    if (_input && _input->CurrentState() == InputController::State::Drag)
        _input->SetCurrentState(InputController::State::None);
    if (platform::SceneObject* old = _gunObject.Get()) {
        // Deactivated now, so nothing of it runs or listens in the rest of this frame; gone at its end.
        old->SetActive(false);
        Engine().Destroy(*old);
    }
    _gunObject = {};
    _gun = {};
    StopRoutine(_waitForGun);
    if (GunsManager* guns = GunsManager::Instance(); guns && _details) guns->RemoveGun(_details->Id());
    _task = nullptr;
    _details = nullptr;
    // A trigger held by the old gun may have slowed the game down.
    Engine().Clock().SetTimeScale(1);
}

platform::Routine SimulatorStage::BringUp() {
    // The parts make their detectors in their first frame; some follow Interaction only from the next time
    // it is set, so it is set after that frame.
    co_await platform::NextFrame{};
    if (!_gun) co_return;
    _gun->SetInteractionProvider(_input.Get());
    _gun->SetInteraction(true);
    _ready = true;
    ShowHint();
}

void SimulatorStage::ShowHint() {
    if (!_hint || !_gunObject) return;
    // The parts have made their detectors by now: the hint says what they take, unless the gun's own
    // line stands in their place or they take nothing.
    const BenchHint* own = _gunObject->GetComponent<BenchHint>();
    if (_gun)
        _hint->SetText(BenchGun::HintLine(*_gun));
    else
        _hint->SetText(own ? own->Text() : "");
}

void SimulatorStage::OnShake() {
    // A shake lasts several frames: one shot per shake.
    if (!_ready || _squeezing || !GameSettings::EnableShakeFire() || !_gun) return;
    // A finger on the trigger is already working it.
    const ::Trigger* trigger = _gun->Trigger();
    if (!trigger || trigger->IsInInteraction()) return;
    // The gun's own simulator pulls the trigger with a scripted finger, as the Fire button does.
    _squeeze = StartRoutine(SqueezeOnce());
}

platform::Routine SimulatorStage::SqueezeOnce() {
    _squeezing = true;
    // The gun's own simulator pulls the trigger with a scripted finger, as the Fire button does.
    if (GunAutoSimulator* simulator = _gun->GetComponent<GunAutoSimulator>()) {
        // One shot per shake: the rest of the shake (half a second) is not heard.
        const double start = platform::Time::RealTime();
        simulator->FireOnce();
        while (_gun && simulator->Busy()) co_await platform::NextFrame{};
        while (platform::Time::RealTime() - start < 0.5) co_await platform::NextFrame{};
        _squeezing = false;
        co_return;
    }
    ::Trigger* trigger = _gun ? _gun->Trigger() : nullptr;
    if (trigger) {
        trigger->SetLockTransition(true);
        trigger->SetNormalized(1);
    }
    // Real time: the held trigger may slow the game down.
    co_await platform::RealSeconds{0.15f};
    // Let go unless a finger took the trigger meanwhile: then it lets go when the finger does.
    if (_gun && (trigger = _gun->Trigger()) && !trigger->IsInInteraction()) trigger->SetLockTransition(false);
    co_await platform::RealSeconds{0.35f};
    _squeezing = false;
}

void SimulatorStage::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Ready"] = _ready;
    state["GunId"] = _details ? _details->Id() : "";
    state["GunName"] = _details ? _details->Name() : "";
    state["GunIndex"] = _index;
    state["GunCount"] = _catalogue ? _catalogue->Count() : 0;
    state["GunError"] = _gunError;
}

void SimulatorStage::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimulatorStage>("SimulatorStage",
                                      [](SimulatorStage& stage, platform::FieldReader& fields) {
                                          fields.Require("input", stage._input);
                                          fields.Read("benchPosition", stage._benchPosition);
                                          fields.Read("hint", stage._hint);
                                          fields.Read("previousButton", stage._previousButton);
                                          fields.Read("nextButton", stage._nextButton);
                                      });
}
