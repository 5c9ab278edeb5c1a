#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/IPageTile.h"
#include "builder/ITileUI.h"
#include "core/IRefreshable.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class Button;
class ComponentRegistry;
class UiImage;
class UiText;
} // namespace platform

// A whole number with a comma between each group of three digits: 1500 reads "1,500".
std::string WithThousandsSeparators(long long value);

// One alternative in the part browser: its icon and name, and while it is locked the lock with either its
// price or the video sign. A tap on the centred tile acts on the alternative (Clicked); on any other it asks
// the strip to bring it to the middle (ClickedForNavigation). Content:
//   {"type": "BuildPartTileUI", "iconImage": "@Icon:Image", "nameTxt": "@Name:Text",
//    "_lockPrice": "@Lock/Price:Text", "_LockedWithVideo": "@Lock/Video", "lockGo": "@Lock",
//    "_button": "@:Button"}
class BuildPartTileUI : public platform::Component,
                        public ITileUI<IBuildItem*>,
                        public IPageTile,
                        public IRefreshable {
public:
    platform::Ref<platform::UiImage> iconImage;
    platform::Ref<platform::UiText> nameTxt;
    platform::Ref<platform::SceneObject> lockGo;

    platform::Event<ITileUI<IBuildItem*>&>& Clicked() override { return _clicked; }
    platform::Event<IPageTile&>& ClickedForNavigation() override { return _clickedForNavigation; }

    IBuildItem* const& Tile() const override { return _tile; }
    // Shows the alternative as it stands now (its lock may have changed since).
    void SetTile(IBuildItem* item) override;
    void Refresh() override { SetTile(_tile); }

    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    platform::RectTransform& RectTransform() const override;
    // The strip's tiles keep their size: scaling one is not something a tile does.
    [[noreturn]] float Scale() const;
    [[noreturn]] void SetScale(float scale);

    void OnButtonClicked();

    platform::SceneObject& Object() const override { return Component::Object(); }
    platform::Transform& Transform() const override { return Component::Transform(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override { _buttonClick.Reset(); }

private:
    platform::Ref<platform::UiText> _lockPrice;
    platform::Ref<platform::SceneObject> _LockedWithVideo;
    platform::Ref<platform::Button> _button;
    IBuildItem* _tile = nullptr;
    bool _isActive = false;
    platform::Event<ITileUI<IBuildItem*>&> _clicked;
    platform::Event<IPageTile&> _clickedForNavigation;
    platform::Subscription _buttonClick;
};
