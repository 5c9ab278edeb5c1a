#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

namespace platform {
class ComponentRegistry;
class RectTransform;
class UiImage;
class UiText;
} // namespace platform

// A stat's bar: the value as a bar across the background, and a change to it as a second bar with a
// signed number, green where it adds (past the end of the value) and red where it takes away (over the
// end of the value). The bars are anchored at their left edges. Content:
//   {"type": "SliderWithDifference", "_mainValImg": "@Main:Image", "_differenceValImg": "@Difference:Image",
//    "_differenceTxt": "@DifferenceText:Text", "_backgroundTransform": "@:RectTransform",
//    "_incrementColor": "#00ff00ff", "_decrementColor": "#ff0000ff", "_maxValue": 100}
class SliderWithDifference : public platform::Component {
public:
    struct Progress {
        float value = 0;
        float difference = 0;
    };

    const Progress& CurrentProgress() const { return _currentProgress; }
    // Draws (value, difference) kept within 0 and the maximum, and keeps what it drew.
    void SetCurrentProgress(Progress progress);
    float MaxValue() const { return _maxValue; }
    // The current progress is drawn once more against the old maximum; the new one counts from the next
    // drawing on.
    void SetMaxValue(float maxValue);

    glm::vec4 IncrementColor() const { return _incrementColor; }
    glm::vec4 DecrementColor() const { return _decrementColor; }
    platform::RectTransform* RectTransform() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // The background may have been resized since: the bars follow it.
    void Update() override { SetCurrentProgress(_currentProgress); }

private:
    platform::Ref<platform::UiImage> _mainValImg;
    platform::Ref<platform::UiImage> _differenceValImg;
    platform::Ref<platform::UiText> _differenceTxt;
    platform::Ref<platform::RectTransform> _backgroundTransform;
    glm::vec4 _incrementColor{0, 1, 0, 1};
    glm::vec4 _decrementColor{1, 0, 0, 1};
    float _maxValue = 1;
    Progress _currentProgress;
};
