#include "builder/BuildPartTileUI.h"

#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

std::string WithThousandsSeparators(long long value) {
    const bool negative = value < 0;
    // Through unsigned so that the smallest value has a magnitude too.
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

void BuildPartTileUI::SetTile(IBuildItem* item) {
    _tile = item;
    if (!item) return;
    if (platform::UiImage* icon = iconImage.Get()) {
        icon->SetSprite(item->Icon());
        // Without a picture the name says it all: no blank square above it.
        icon->Object().SetActive(icon->Sprite() != nullptr);
    }
    if (platform::UiText* name = nameTxt.Get()) name->SetText(item->Name());
    const ::LockDetails& terms = item->LockDetails();
    if (platform::UiText* price = _lockPrice.Get()) {
        price->SetText(WithThousandsSeparators(terms.coins));
        price->Object().SetActive(!terms.hasVideoUnLock);
    }
    if (platform::SceneObject* video = _LockedWithVideo.Get()) video->SetActive(terms.hasVideoUnLock);
    if (platform::SceneObject* lock = lockGo.Get()) lock->SetActive(item->Locked());
}

platform::RectTransform& BuildPartTileUI::RectTransform() const {
    platform::RectTransform* rect = GetComponent<platform::RectTransform>();
    if (!rect) throw platform::Error("The part tile '" + Object().Name() + "' has no RectTransform");
    return *rect;
}

float BuildPartTileUI::Scale() const {
    throw platform::Error("The method or operation is not implemented: a part tile has no scale");
}

void BuildPartTileUI::SetScale(float) {
    throw platform::Error("The method or operation is not implemented: a part tile has no scale");
}

void BuildPartTileUI::OnButtonClicked() {
    if (_isActive)
        _clicked.Raise(*this);
    else
        _clickedForNavigation.Raise(*this);
}

void BuildPartTileUI::OnEnable() {
    if (!_button) _button = GetComponent<platform::Button>();
    if (platform::Button* button = _button.Get())
        _buttonClick = platform::Subscription(button->Click, [this] { OnButtonClicked(); });
}

void BuildPartTileUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Item"] = _tile ? _tile->Id() : "";
    state["IsActive"] = _isActive;
    state["Locked"] = _tile && _tile->Locked();
}

void BuildPartTileUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<BuildPartTileUI>("BuildPartTileUI",
                                       [](BuildPartTileUI& tile, platform::FieldReader& fields) {
                                           fields.Read("iconImage", tile.iconImage);
                                           fields.Require("nameTxt", tile.nameTxt);
                                           fields.Read("_lockPrice", tile._lockPrice);
                                           fields.Read("_LockedWithVideo", tile._LockedWithVideo);
                                           fields.Read("lockGo", tile.lockGo);
                                           fields.Read("_button", tile._button);
                                       });
}
