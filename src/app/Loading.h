#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <string>

namespace platform {
class ComponentRegistry;
class RectTransform;
class UiText;
} // namespace platform

// A plain loader: the back key loads `levelToLoad`, showing "Loading 42%" and a bar as wide as the
// percentage while it builds. Content:
//   {"type": "Loading", "levelToLoad": "Simulator", "background": "@Backdrop", "text": "@Label:Text",
//    "progressBar": "@Bar:RectTransform"}
class Loading : public platform::Component {
public:
    int LoadProgress() const { return loadProgress; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool shown);
    platform::Routine LoadLevel();

    std::string levelToLoad;
    platform::Ref<platform::SceneObject> background;
    platform::Ref<platform::UiText> text;
    platform::Ref<platform::RectTransform> progressBar;
    int loadProgress = 0;
    bool _loading = false;
};
