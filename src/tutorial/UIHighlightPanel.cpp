#include "tutorial/UIHighlightPanel.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t StripCount = 4;

// The rectangle's corners on the screen, in pixels.
platform::UiRect ScreenRectOf(const platform::SceneObject& object) {
    const platform::UiPlacement placement = platform::PlaceUi(object);
    const glm::vec2 a = placement.ToScreen(placement.rect.min);
    const glm::vec2 b = placement.ToScreen(placement.rect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

// Puts `moved` among its parent's children right before `target`: the target and the siblings after it
// go to the end again, in their order, through a holder so that nothing is deactivated on the way.
void PlaceBefore(platform::SceneObject& moved, platform::SceneObject& target) {
    platform::SceneObject* parent = target.Parent();
    if (!parent || moved.Parent() != parent) return;
    std::vector<platform::SceneObject*> after;
    bool reached = false;
    for (platform::SceneObject* child : parent->Children()) {
        if (child == &target) reached = true;
        if (reached && child != &moved) after.push_back(child);
    }
    platform::SceneObject& holder = target.Engine().CreateObject("HighlightHolder", parent);
    for (platform::SceneObject* child : after) {
        child->SetParent(&holder, false);
        child->SetParent(parent, false);
    }
    holder.Destroy();
}

} // namespace

platform::RectTransform* UIHighlightPanel::RectTransform() const {
    return GetComponent<platform::RectTransform>();
}

void UIHighlightPanel::SetTarget(platform::RectTransform* target) {
    _target = target;
    if (Showing()) Relayout();
}

void UIHighlightPanel::SetOpacity(float opacity) {
    _opacity = opacity;
    for (auto& fill : _outSideFills)
        if (fill) fill->SetAlpha(opacity);
    if (platform::UiImage* fill = _targetFill.Get()) fill->SetAlpha(opacity);
}

void UIHighlightPanel::SetFill(bool fill) {
    _fill = fill;
    Relayout();
}

void UIHighlightPanel::Show(bool animate, std::function<void()> completed) {
    Relayout();
    ShowHidable::Show(animate, std::move(completed));
}

void UIHighlightPanel::Hide(bool animate, std::function<void()> completed) {
    if (platform::UiImage* fill = _targetFill.Get()) fill->Object().Destroy();
    _targetFill = nullptr;
    ShowHidable::Hide(animate, std::move(completed));
}

void UIHighlightPanel::Update() {
    if (UpdateContinues) Relayout();
}

platform::UiImage& UIHighlightPanel::MakeFill(platform::SceneObject* parent) {
    platform::SceneObject& made = Engine().Instantiate(_fillPanelPrefab, parent);
    platform::UiImage* image = made.GetComponent<platform::UiImage>();
    if (!image) throw platform::Error("The highlight's fill template has no Image");
    image->SetAlpha(_opacity);
    return *image;
}

void UIHighlightPanel::Relayout() {
    while (_outSideFills.size() < StripCount) _outSideFills.emplace_back(&MakeFill(&Object()));
    for (const auto& fill : _outSideFills)
        if (!fill) return; // a strip someone else took away: nothing sound to lay out

    const platform::UiRect panel = ScreenRectOf(Object());
    // Without a target the hole is a point at the world origin, the screen's bottom-left corner.
    const platform::RectTransform* target = _target.Get();
    const platform::UiRect hole = target ? ScreenRectOf(target->Object()) : platform::UiRect{};
    Place(*_outSideFills[0], {panel.min.x, hole.max.y}, panel.max);
    Place(*_outSideFills[1], {hole.max.x, panel.min.y}, {panel.max.x, hole.max.y});
    Place(*_outSideFills[2], panel.min, {hole.max.x, hole.min.y});
    Place(*_outSideFills[3], {panel.min.x, hole.min.y}, {hole.min.x, hole.max.y});
    LayoutTargetFill();
}

void UIHighlightPanel::Place(platform::UiImage& fill, glm::vec2 from, glm::vec2 to) const {
    platform::RectTransform* rect = fill.GetComponent<platform::RectTransform>();
    if (!rect) return;
    const platform::UiPlacement panel = platform::PlaceUi(Object());
    const float scale = std::max(panel.Scale(), 1e-6f);
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(glm::max(glm::abs(to - from) / scale, glm::vec2(0.f)));
    rect->SetAnchoredPosition(panel.ToLocal((from + to) * 0.5f) - panel.rect.Center());
}

void UIHighlightPanel::LayoutTargetFill() {
    platform::RectTransform* target = _target.Get();
    if (!_fill || !target || !target->Object().Parent()) {
        if (platform::UiImage* fill = _targetFill.Get()) fill->Object().SetActive(false);
        return;
    }
    platform::SceneObject& parent = *target->Object().Parent();
    if (!_targetFill) _targetFill = &MakeFill(&parent);
    platform::UiImage& fill = *_targetFill;
    fill.SetRaycastTarget(false); // the control in front of it takes the touch
    fill.Object().SetActive(true);
    if (fill.Object().Parent() != &parent) fill.Object().SetParent(&parent, false);
    if (!fill.Object().ComesBefore(target->Object())) PlaceBefore(fill.Object(), target->Object());
    if (platform::RectTransform* rect = fill.GetComponent<platform::RectTransform>()) {
        rect->SetAnchorMin(target->AnchorMin());
        rect->SetAnchorMax(target->AnchorMax());
        rect->SetPivot(target->Pivot());
        rect->SetSizeDelta(target->SizeDelta());
        rect->SetAnchoredPosition(target->AnchoredPosition());
    }
}

void UIHighlightPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Target"] = _target ? _target->Object().Path() : "";
    state["Opacity"] = _opacity;
    state["Fill"] = _fill;
}

void UIHighlightPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<UIHighlightPanel>(
        "UIHighlightPanel", [](UIHighlightPanel& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Require("_fillPanelPrefab", panel._fillPanelPrefab);
            fields.CheckTemplateBuilds(
                "_fillPanelPrefab", panel._fillPanelPrefab, [](platform::SceneObject& root) -> std::string {
                    return root.GetComponent<platform::UiImage>() ? "" : "the fill has no Image";
                });
            fields.Read("_opacity", panel._opacity);
            fields.Read("_fill", panel._fill);
            fields.Read("UpdateContinues", panel.UpdateContinues);
        });
}
