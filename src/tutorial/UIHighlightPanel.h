#pragma once

#include "app/ShowHidable.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class ComponentRegistry;
class RectTransform;
class UiImage;
struct UiRect;
} // namespace platform

// The screen darkened around one control: four dimming rectangles cover everything but the control's
// rectangle, so that only the control can be touched. With `Fill` a further dimming rectangle sits right
// behind the control. Without a target the hole closes to a point at the world origin. Content:
//   {"type": "UIHighlightPanel", "anim": "@:Animator", "_fillPanelPrefab": "ui/HighlightFill.json",
//    "_opacity": 0.3, "_fill": true, "UpdateContinues": true}
class UIHighlightPanel : public ShowHidable {
public:
    static constexpr float DEFAULT_OPACITY = 0.3f;

    platform::RectTransform* Target() const { return _target.Get(); }
    // Relayouts while the panel shows.
    void SetTarget(platform::RectTransform* target);
    float Opacity() const { return _opacity; }
    // The alpha of every dimming rectangle.
    void SetOpacity(float opacity);
    bool Fill() const { return _fill; }
    void SetFill(bool fill);
    bool UpdateContinues = false;
    platform::RectTransform* RectTransform() const;

    // Relayouts, then shows.
    void Show(bool animate, std::function<void()> completed) override;
    // Takes the rectangle behind the target away, then hides.
    void Hide(bool animate, std::function<void()> completed) override;

    // The four rectangles around the hole (top, right, bottom, left) and the one behind the target.
    const std::vector<platform::Ref<platform::UiImage>>& OutSideFills() const { return _outSideFills; }
    platform::UiImage* TargetFill() const { return _targetFill.Get(); }
    void Relayout();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::UiImage& MakeFill(platform::SceneObject* parent);
    // Places a rectangle by two of its corners, given in screen pixels.
    void Place(platform::UiImage& fill, glm::vec2 from, glm::vec2 to) const;
    void LayoutTargetFill();

    platform::ObjectTemplate _fillPanelPrefab;
    std::vector<platform::Ref<platform::UiImage>> _outSideFills;
    platform::Ref<platform::UiImage> _targetFill;
    platform::Ref<platform::RectTransform> _target;
    float _opacity = DEFAULT_OPACITY;
    bool _fill = true;
};
