/*
 * Turns a gun's loading task into a live copy under the tile. SetGunDetails and OnEnable both go
 * through Refresh, which starts WaitAndShow if there is something left to build. That routine
 * waits for the template and builds the copy, and ShowWhenInitialized then moves it into view. A
 * failure is kept in _error, which stops further attempts.
 */
#include "menu/GunTileUI.h"

#include "app/ColliderButton.h"
#include "gun/Gun.h"
#include "menu/GunsScriptable.h"
#include "menu/IGunDetailsTask.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/TextRenderer.h"

#include <nlohmann/json.hpp>

namespace {
// Where a copy waits while it gets ready: far outside the menu's view.
constexpr glm::vec3 PreparingPosition{100, 100, 100};
} // namespace

void GunTileUI::SetGunDetails(std::shared_ptr<IGunDetailsTask> details) {
    _gunDetails = std::move(details);
    Refresh();
}

bool GunTileUI::Active() const { return Object().ActiveSelf(); }
void GunTileUI::SetActive(bool active) { Object().SetActive(active); }

void GunTileUI::OnEnable() {
    if (ColliderButton* button = _button.Get())
        _buttonClick = platform::Subscription(button->onClick.Handlers, [this] { OnBtnClick(); });
    Refresh();
}

void GunTileUI::Refresh() {
    // _refreshing keeps a second wait from starting beside the first; OnDisable clears it so that
    // enabling the tile can start anew. An inactive tile starts nothing here, as OnEnable calls
    // again.
    if (_gun || !_gunDetails || !_error.empty() || _refreshing || !Object().ActiveInHierarchy()) return;
    _refreshing = true;
    StartRoutine(WaitAndShow());
}

platform::Routine GunTileUI::WaitAndShow() {
    if (_gunDetails->IsLoading()) ShowLoading(true, "Loading " + _gunDetails->GunDetails().Name() + "…");
    while (_gunDetails && _gunDetails->IsLoading()) co_await platform::NextFrame{};
    // Cleared before the build, which follows without another wait; from then on _gun or _error
    // holds Refresh back. If the details were taken away meanwhile, a later SetGunDetails can
    // start over.
    _refreshing = false;
    if (!_gunDetails) co_return;
    ShowLoading(false, "");
    const platform::ObjectTemplate& gunPrefab = _gunDetails->GunPrefab();
    if (!gunPrefab) {
        // The reason is on the concrete task, not the interface, so another kind of task gets the
        // general text.
        const auto* task = dynamic_cast<const GunDetailsTask*>(_gunDetails.get());
        _error = task && !task->Error().empty() ? task->Error() : "the gun could not be loaded";
        ShowLoading(true, _gunDetails->GunDetails().Name() + " could not be loaded");
        Engine().Log().Error(_error);
        co_return;
    }
    try {
        InstantiateAndSetGun(gunPrefab, 1);
    } catch (const platform::ContentError& error) {
        // One gun's bad content leaves its tile with the reason; the menu goes on.
        _error = error.what();
        ShowLoading(true, _gunDetails->GunDetails().Name() + " could not be loaded");
        Engine().Log().Error(_error);
    }
}

void GunTileUI::ShowLoading(bool loading, const std::string& text) {
    if (platform::SceneObject* icon = _loadingIcon.Get()) icon->SetActive(loading);
    if (platform::TextRenderer* label = _loadingText.Get()) label->SetText(text);
}

void GunTileUI::InstantiateAndSetGun(const platform::ObjectTemplate& gunPrefab, float scale) {
    const IGunDetails& details = _gunDetails->GunDetails();
    // A small node that names the gun's file as its template and gives the copy its own name: Id
    // "A1" becomes "Gun_A1".
    const auto node = std::make_shared<const nlohmann::json>(
        nlohmann::json{{"name", "Gun_" + details.Id()}, {"template", gunPrefab.file}});
    platform::SceneObject& copy =
        Engine().Instantiate(platform::ObjectTemplate{node, GunsScriptable::File, ""}, &Object());
    ::Gun* gun = copy.GetComponent<::Gun>();
    // The copy is destroyed before the throw so that no gunless object stays under the tile.
    // WaitAndShow catches the error; another caller has to do so itself.
    if (!gun) {
        Engine().Destroy(copy);
        throw platform::ContentError(gunPrefab.file, "", "a gun template needs a gun on its root object");
    }
    copy.Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy.Transform().SetLocalScale(glm::vec3(scale));
    copy.Transform().SetLocalPosition(PreparingPosition);
    if (const auto* task = dynamic_cast<const GunDetailsTask*>(_gunDetails.get()))
        gun->SetGunDetails(task->gunDetails);
    // Details and preview mode go in before Init, so they are in place when the gun sets itself
    // up.
    gun->SetPreviewMode(true);
    gun->Init();
    _gun = platform::Ref<::Gun>(gun);
    StartRoutine(ShowWhenInitialized());
}

platform::Routine GunTileUI::ShowWhenInitialized() {
    while (_gun && !_gun->Initialized()) co_await platform::NextFrame{};
    // Checked again because the wait also ends when the gun is gone. Local zero puts the copy at
    // the tile's own position.
    if (_gun) _gun->Object().Transform().SetLocalPosition(glm::vec3(0.f));
}

void GunTileUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["GunId"] = _gunDetails ? _gunDetails->GunDetails().Id() : "";
    state["HasGun"] = _gun.Get() != nullptr;
    state["Error"] = _error;
}

void GunTileUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunTileUI>("GunTileUI", [](GunTileUI& tile, platform::FieldReader& fields) {
        fields.Read("_loadingIcon", tile._loadingIcon);
        fields.Read("_loadingText", tile._loadingText);
        fields.Read("_button", tile._button);
    });
}
