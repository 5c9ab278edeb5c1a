/*
 * Shows one level group on a tile and passes clicks to the caller's callback. InitUI can be called
 * again to show another group: it first cuts the old click subscription and then makes a new one
 * if the tile is unlocked and has a button.
 */
#include "missions/LevelGroupUITileScript.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiText.h"

void LevelGroupUITileScript::InitUI(const LevelGroupUITile& t,
                                    std::function<void(const LevelGroupUITile&)> callback) {
    // Kept as a copy, because the click handler hands it out later, when `t`, which may be a
    // temporary, is gone.
    _tile = t;
    _click.Reset();
    const bool pro = t.lvlGroup && t.lvlGroup->isProOperation();
    if (ProOperation) ProOperation->SetActive(pro);
    if (t.isLocked) {
        if (lvlTxt) lvlTxt->SetText("");
        if (lockImage) lockImage->SetActive(true);
        if (gunImg) gunImg->SetActive(false);
        // Leaving here keeps a locked tile without a click handler.
        return;
    }
    if (lockImage) lockImage->SetActive(false);
    if (gunImg) gunImg->SetActive(true);
    if (lvlTxt && t.lvlGroup) lvlTxt->SetText(t.lvlGroup->groupName());
    // The handler captures this, so OnDestroy must reset the subscription.
    if (btn)
        _click = platform::Subscription(btn->OnClick(), [this, callback = std::move(callback)] {
            if (callback) callback(_tile);
        });
}

void LevelGroupUITileScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelGroupUITileScript>(
        "LevelGroupUITileScript", [](LevelGroupUITileScript& tile, platform::FieldReader& fields) {
            fields.Read("lvlTxt", tile.lvlTxt);
            fields.Read("btn", tile.btn);
            fields.Read("lockImage", tile.lockImage);
            fields.Read("ProOperation", tile.ProOperation);
            fields.Read("gunImg", tile.gunImg);
        });
}
