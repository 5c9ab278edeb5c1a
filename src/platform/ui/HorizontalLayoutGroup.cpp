#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <optional>
#include <vector>

namespace platform {

namespace {
// Children that are inactive, destroyed or without a RectTransform take up neither width nor
// spacing.
std::vector<RectTransform*> LaidOutChildren(const SceneObject& object) {
    std::vector<RectTransform*> children;
    for (SceneObject* child : object.Children())
        if (child->ActiveSelf() && !child->IsDestroyed())
            if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    return children;
}

// The children's sizes inside the group's rectangle: each is what its own Size() reads (zero under no
// canvas), without each child walking up to the canvas again.
std::vector<glm::vec2> SizesOf(const std::vector<RectTransform*>& children,
                               const std::optional<UiRect>& groupRect) {
    std::vector<glm::vec2> sizes;
    sizes.reserve(children.size());
    for (RectTransform* child : children)
        sizes.push_back(groupRect ? child->RectInParent(*groupRect).Size() : glm::vec2(0.f));
    return sizes;
}
} // namespace

float HorizontalLayoutGroup::WidthOf(const std::vector<glm::vec2>& sizes) const {
    float width = _padding.left + _padding.right;
    for (glm::vec2 size : sizes) width += size.x;
    // Spacing goes between children only: widths of 100 and 50 with spacing 10 and padding 5 on
    // each side make 170. The test also keeps the unsigned size() - 1 from wrapping round when
    // there are no children.
    if (sizes.size() > 1) width += _spacing * static_cast<float>(sizes.size() - 1);
    return width;
}

float HorizontalLayoutGroup::PreferredWidth() const {
    return WidthOf(SizesOf(LaidOutChildren(Object()), UiRectOf(Object())));
}

void HorizontalLayoutGroup::Apply() {
    // The group runs at the start of every frame: its children are gathered once and measured inside the
    // group's rectangle (a size of its own walks up to the canvas), not once per width it needs.
    const auto children = LaidOutChildren(Object());
    if (_fitWidth)
        if (auto* own = GetComponent<RectTransform>())
            own->SetSize({WidthOf(SizesOf(children, UiRectOf(Object()))), own->Size().y});
    const std::optional<UiRect> groupRect = UiRectOf(Object());
    const UiRect rect = groupRect.value_or(UiRect{});
    // Measured after the group's own size is set; placing one child changes no other's size.
    const std::vector<glm::vec2> sizes = SizesOf(children, groupRect);
    const int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
    const float free = rect.Size().x - WidthOf(sizes);
    float x = _padding.left + free * 0.5f * static_cast<float>(column);
    const float height = rect.Size().y - _padding.top - _padding.bottom;
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* child = children[i];
        const glm::vec2 size = sizes[i];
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

// Joined while enabled in an active object, so that the frame finds the groups without a search. The UI
// system comes with the first canvas and then takes in the groups already enabled.
void HorizontalLayoutGroup::OnEnable() {
    if (UiSystem* ui = UiSystem::Existing(Engine())) ui->AddLayoutGroup(*this);
}

void HorizontalLayoutGroup::OnDisable() {
    if (UiSystem* ui = UiSystem::Existing(Engine())) ui->RemoveLayoutGroup(*this);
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
