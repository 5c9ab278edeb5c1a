#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"

#include <vector>

namespace platform {

namespace {
std::vector<RectTransform*> LaidOutChildren(const SceneObject& object) {
    std::vector<RectTransform*> children;
    for (SceneObject* child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed())
            if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    return children;
}
} // namespace

float HorizontalLayoutGroup::WidthOf(const std::vector<RectTransform*>& children) const {
    float width = _padding.left + _padding.right;
    for (RectTransform* child : children) width += child->Size().x;
    if (children.size() > 1) width += _spacing * static_cast<float>(children.size() - 1);
    return width;
}

float HorizontalLayoutGroup::PreferredWidth() const { return WidthOf(LaidOutChildren(Object())); }

void HorizontalLayoutGroup::Apply() {
    // The group runs at the start of every frame: its children are gathered once, not once per measure.
    const auto children = LaidOutChildren(Object());
    if (_fitWidth)
        if (auto* own = GetComponent<RectTransform>()) own->SetSize({WidthOf(children), own->Size().y});
    const UiRect rect = PlaceUi(Object()).rect;
    const int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
    const float free = rect.Size().x - WidthOf(children);
    float x = _padding.left + free * 0.5f * static_cast<float>(column);
    const float height = rect.Size().y - _padding.top - _padding.bottom;
    for (RectTransform* child : children) {
        const glm::vec2 size = child->Size();
        // Anchored to the group's top-left corner, so the positions read from there.
        child->SetAnchorMin({0, 1});
        child->SetAnchorMax({0, 1});
        child->SetSizeDelta(size);
        const float top = _padding.top + (height - size.y) * 0.5f * static_cast<float>(row);
        const glm::vec2 pivot = child->Pivot();
        child->SetAnchoredPosition({x + size.x * pivot.x, -top - size.y * (1 - pivot.y)});
        x += size.x + _spacing;
    }
}

void HorizontalLayoutGroup::Register(ComponentRegistry& registry) {
    registry.Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup", [](HorizontalLayoutGroup& group, FieldReader& fields) {
            fields.ReadRecord("padding", [&](FieldReader& padding) {
                padding.Read("left", group._padding.left);
                padding.Read("right", group._padding.right);
                padding.Read("top", group._padding.top);
                padding.Read("bottom", group._padding.bottom);
            });
            fields.Read("spacing", group._spacing);
            fields.ReadEnum("childAlignment", group._alignment,
                            {{"upperLeft", ChildAlignment::UpperLeft},
                             {"upperCenter", ChildAlignment::UpperCenter},
                             {"upperRight", ChildAlignment::UpperRight},
                             {"middleLeft", ChildAlignment::MiddleLeft},
                             {"middleCenter", ChildAlignment::MiddleCenter},
                             {"middleRight", ChildAlignment::MiddleRight},
                             {"lowerLeft", ChildAlignment::LowerLeft},
                             {"lowerCenter", ChildAlignment::LowerCenter},
                             {"lowerRight", ChildAlignment::LowerRight}});
            fields.Read("fitWidth", group._fitWidth);
        });
}

} // namespace platform
