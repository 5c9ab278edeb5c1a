#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

namespace platform {

class ComponentRegistry;

// The root of a screen-space UI: its rectangle is the whole screen, measured in units of a 1280 x 720
// landscape reference, so a layout made for that size keeps its proportions on any screen. The scale
// blends the width and height ratios by `match` (0: by width, 1: by height; 0.5 halfway, on a log scale).
// Canvases are drawn over the world, lower sorting orders first, then in hierarchy order. Content:
//   {"type": "Canvas", "sortingOrder": 0, "match": 0.5, "referenceResolution": [1280, 720]}
class UiCanvas : public Component {
public:
    static constexpr glm::vec2 DefaultReference{1280.f, 720.f};

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    float Match() const { return _match; }
    void SetMatch(float match) { _match = match; }
    glm::vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(glm::vec2 size) { _reference = glm::max(size, glm::vec2(1.f)); }

    // Screen pixels per canvas unit, and the canvas's size in its units.
    float ScaleFactor() const;
    glm::vec2 Size() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortingOrder = 0;
    float _match = 0.5f;
    glm::vec2 _reference = DefaultReference;
};

} // namespace platform
