#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

// The "LevelChooser" scene: the total of stars, and which of its two panels shows (the missions, or the
// levels of the last mission opened). Back leaves the level list for the missions, and the missions for
// the build scene.
//   {"type": "UIManagerForLevelChooser", "starText": "@Header/Stars:Text", "selectText":
//   "@Header/Title:Text",
//    "GroupPanel": "@Groups", "LevelPanel": "@Levels"}
class UIManagerForLevelChooser : public platform::Component {
public:
    static constexpr const char* lastLevelGroupKey = "lastLevelGroup";

    static UIManagerForLevelChooser* Instance() { return _instance.Get().Get(); }

    void Back();
    // Opens a scene at once, at normal speed.
    void LoadScene(const std::string& name);
    // The group tile's choice: remembers the group and shows its levels.
    void OpenGroup(int groupId);

    int AllStars() const { return allStars; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowGroups();

    static inline ClassWide<platform::Ref<UIManagerForLevelChooser>> _instance;

    platform::Ref<platform::UiText> starText;
    platform::Ref<platform::UiText> selectText;
    platform::Ref<platform::SceneObject> GroupPanel;
    platform::Ref<platform::SceneObject> LevelPanel;
    int allStars = 0;
};
