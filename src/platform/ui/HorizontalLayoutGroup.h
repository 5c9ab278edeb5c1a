#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {

class ComponentRegistry;

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Inner margins of a layout, canvas units.
struct LayoutPadding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Lines its active children up from left to right, each at the size it has, `spacing` apart, inside the
// inner margins, and places the row by the child alignment. With `fitWidth` the group's own width becomes
// the row's (a scroll view's content that grows with its items). Laid out at the start of every frame and
// before drawing, or at once by Apply. Content:
//   {"type": "HorizontalLayoutGroup", "padding": {"left": 10, "right": 10, "top": 5, "bottom": 5},
//    "spacing": 8, "childAlignment": "middleCenter", "fitWidth": false}
class HorizontalLayoutGroup : public Component {
public:
    const LayoutPadding& Padding() const { return _padding; }
    void SetPadding(LayoutPadding padding) { _padding = padding; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    platform::ChildAlignment ChildAlignment() const { return _alignment; }
    void SetChildAlignment(platform::ChildAlignment alignment) { _alignment = alignment; }
    bool FitWidth() const { return _fitWidth; }
    void SetFitWidth(bool fit) { _fitWidth = fit; }

    // The margins plus the children's widths and the spaces between them.
    float PreferredWidth() const;
    void Apply();

    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float WidthOf(const std::vector<glm::vec2>& sizes) const;

    LayoutPadding _padding;
    float _spacing = 0;
    platform::ChildAlignment _alignment = platform::ChildAlignment::UpperLeft;
    bool _fitWidth = false;
};

} // namespace platform
