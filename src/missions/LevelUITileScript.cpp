/*
 * Shows one level as either a locked or an open tile and passes taps on an open one to the
 * callback given to InitUI. InitUI can be called again on the same tile, since it drops the
 * previous click subscription and sets the visibility of the stars, lock and number backing on
 * both paths. SetStar then picks the sprite of each star image.
 */
#include "missions/LevelUITileScript.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/MaterialLibrary.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiText.h"

void LevelUITileScript::InitUI(const LevelUITile& t, std::function<void(const LevelUITile&)> callback) {
    // Kept as a copy because the click handler passes it on long after the caller's object may be
    // gone.
    _tile = t;
    // Dropped before the lock check, so a tile that becomes locked no longer answers to an earlier
    // callback.
    _click.Reset();
    if (t.isLocked) {
        for (const auto& star : startRenderers)
            if (star) star->Object().SetActive(false);
        if (levelTextBack) levelTextBack->SetActive(false);
        if (lvlTxt) lvlTxt->SetText("");
        if (lockImage) lockImage->SetActive(true);
        return;
    }
    // Must precede SetStar, which can hide the images again for -1 but never shows them.
    for (const auto& star : startRenderers)
        if (star) star->Object().SetActive(true);
    if (lockImage) lockImage->SetActive(false);
    if (btn)
        _click = platform::Subscription(btn->OnClick(), [this, callback = std::move(callback)] {
            if (callback) callback(_tile);
        });
    if (lvlTxt && t.lvl) lvlTxt->SetText(std::to_string(t.lvl->levelNo()));
    if (levelTextBack) levelTextBack->SetActive(true);
    SetStar(t.star);
}

void LevelUITileScript::SetStar(int star) {
    for (std::size_t i = 0; i < startRenderers.size(); ++i) {
        if (!startRenderers[i]) continue;
        if (star == -1) {
            startRenderers[i]->Object().SetActive(false);
            continue;
        }
        // Index 0 is the earned sprite and 1 the empty one: a star of 2 with three images gives
        // earned, earned, empty. Without both textures the images keep the sprites they have.
        if (starToggle.size() >= 2)
            startRenderers[i]->SetSprite(starToggle[static_cast<int>(i) < star ? 0 : 1]);
    }
}

int LevelUITileScript::EarnedStarsShown() const {
    int shown = 0;
    // Hidden images don't count, so a locked tile gives 0 even if its images still hold the earned
    // sprite.
    for (const auto& star : startRenderers)
        if (star && star->Object().ActiveInHierarchy() && !starToggle.empty() &&
            star->Sprite() == starToggle[0])
            ++shown;
    return shown;
}

void LevelUITileScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelUITileScript>(
        "LevelUITileScript", [](LevelUITileScript& tile, platform::FieldReader& fields) {
            std::vector<std::string> sprites;
            if (fields.Read("starToggle", sprites)) {
                // SetStar and EarnedStarsShown rely on this order and count, so a list of another
                // length is refused.
                if (sprites.size() != 2)
                    fields.Fail("starToggle", "expected the earned and the empty star's texture names");
                for (const std::string& name : sprites) {
                    auto texture = platform::Engine::Current().Graphics().GetTexture(name);
                    if (!texture)
                        fields.Fail("starToggle", "no texture '" + name + "' in " +
                                                      platform::MaterialLibrary::TextureFile(name));
                    tile.starToggle.push_back(std::move(texture));
                }
            }
            fields.Read("startRenderers", tile.startRenderers);
            fields.Read("lvlTxt", tile.lvlTxt);
            fields.Read("btn", tile.btn);
            fields.Read("lockImage", tile.lockImage);
            fields.Read("levelTextBack", tile.levelTextBack);
        });
}
