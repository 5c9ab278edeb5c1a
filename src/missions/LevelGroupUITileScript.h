#pragma once

#include "missions/LevelGroup.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <memory>

namespace platform {
class Button;
class ComponentRegistry;
class UiText;
} // namespace platform

struct LevelGroupUITile {
    std::shared_ptr<const LevelGroup> lvlGroup;
    bool isLocked = true;
};

// One mission's tile: its name and rifle picture when open, a lock when not; a badge for pro operations.
//   {"type": "LevelGroupUITileScript", "lvlTxt": "@Name:Text", "btn": "@:Button", "lockImage": "@Lock",
//    "ProOperation": "@Pro", "gunImg": "@Rifle"}
class LevelGroupUITileScript : public platform::Component {
public:
    void InitUI(const LevelGroupUITile& t, std::function<void(const LevelGroupUITile&)> callback);
    const LevelGroupUITile& Tile() const { return _tile; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDestroy() override { _click.Reset(); }

private:
    platform::Ref<platform::UiText> lvlTxt;
    platform::Ref<platform::Button> btn;
    platform::Ref<platform::SceneObject> lockImage;
    platform::Ref<platform::SceneObject> ProOperation;
    platform::Ref<platform::SceneObject> gunImg;
    LevelGroupUITile _tile;
    platform::Subscription _click;
};
