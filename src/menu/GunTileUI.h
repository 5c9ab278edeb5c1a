#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <memory>

namespace platform {
class ComponentRegistry;
struct ObjectTemplate;
class TextRenderer;
} // namespace platform

class ColliderButton;
class Gun;
class GunDetailsTask;
class IGunDetailsTask;

// One gun of the main menu as a live preview: a copy of the gun built from its template (in preview
// mode, its parts still), with a loading sign while the template comes. A tap on the tile's collider, or
// the panel's open button, clicks it. Content (a world object):
//   {"type": "GunTileUI", "_loadingIcon": "@Loading", "_loadingText": "@Loading/Text:TextRenderer",
//    "_button": "@:ColliderButton"}
class GunTileUI : public platform::Component {
public:
    platform::Event<GunTileUI&> Clicked;

    const std::shared_ptr<IGunDetailsTask>& GunDetails() const { return _gunDetails; }
    // Starts showing that gun's preview (at once when its template is there).
    void SetGunDetails(std::shared_ptr<IGunDetailsTask> details);
    // The preview copy, once built.
    ::Gun* Gun() const { return _gun.Get(); }
    bool Active() const;
    void SetActive(bool active);

    // Builds the preview once the template is there; nothing while it shows a gun or has none to show.
    void Refresh();
    // Builds the copy under the tile, out of sight until the gun reports itself initialised.
    void InstantiateAndSetGun(const platform::ObjectTemplate& gunPrefab, float scale);
    void OnBtnClick() { Clicked.Raise(*this); }

    // Why the preview could not be built; empty while all is well.
    const std::string& Error() const { return _error; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override { _refreshing = false; }

private:
    platform::Routine WaitAndShow();
    platform::Routine ShowWhenInitialized();
    void ShowLoading(bool loading, const std::string& text);

    platform::Ref<platform::SceneObject> _loadingIcon;
    platform::Ref<platform::TextRenderer> _loadingText;
    platform::Ref<ColliderButton> _button;
    std::shared_ptr<IGunDetailsTask> _gunDetails;
    platform::Ref<::Gun> _gun;
    std::string _error;
    bool _refreshing = false;
    platform::Subscription _buttonClick;
};
