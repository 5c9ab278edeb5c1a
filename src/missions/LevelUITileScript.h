#pragma once

#include "missions/Level.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class Texture;
class UiImage;
class UiText;
} // namespace platform

struct LevelUITile {
    std::shared_ptr<const Level> lvl;
    bool isLocked = true;
    int star = 0;
};

// One level's tile: its number and 0 to 3 stars when open, a lock when not.
//   {"type": "LevelUITileScript", "starToggle": ["StarFull", "StarEmpty"],
//    "startRenderers": ["@Stars/S0:Image", "@Stars/S1:Image", "@Stars/S2:Image"], "lvlTxt": "@Number:Text",
//    "btn": "@:Button", "lockImage": "@Lock", "levelTextBack": "@NumberBack"}
class LevelUITileScript : public platform::Component {
public:
    void InitUI(const LevelUITile& t, std::function<void(const LevelUITile&)> callback);
    // -1 hides the stars; else the first `star` show as earned.
    void SetStar(int star);
    const LevelUITile& Tile() const { return _tile; }
    // How many star images show the earned sprite (for checks and dumps).
    int EarnedStarsShown() const;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDestroy() override { _click.Reset(); }

private:
    std::vector<std::shared_ptr<platform::Texture>> starToggle;
    std::vector<platform::Ref<platform::UiImage>> startRenderers;
    platform::Ref<platform::UiText> lvlTxt;
    platform::Ref<platform::Button> btn;
    platform::Ref<platform::SceneObject> lockImage;
    platform::Ref<platform::SceneObject> levelTextBack;
    LevelUITile _tile;
    platform::Subscription _click;
};
