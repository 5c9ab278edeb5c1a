/*
 * Waits one frame, then sets equal left and right padding on the row from the widths of the view
 * and of a sample item. The padding is set once, so a later change of the view's size does not
 * move it.
 */
#include "app/CenterAligner.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

void CenterAligner::Start() { StartRoutine(AlignNextFrame()); }

platform::Routine CenterAligner::AlignNextFrame() {
    // The view has its final size only once the first frame has laid it out.
    co_await platform::NextFrame{};
    platform::HorizontalLayoutGroup* group = _horizontalLayoutGroup.Get();
    if (!group) co_return;
    // Works on a copy, so the values other than left and right go back as they were.
    platform::LayoutPadding padding = group->Padding();
    padding.left = padding.right = static_cast<float>(Margin());
    group->SetPadding(padding);
}

// Prefers the viewport of the scroll view around the row, then the width of the row's parent, and
// gives 0 when neither is there.
float CenterAligner::ViewportWidth() const {
    platform::HorizontalLayoutGroup* group = _horizontalLayoutGroup.Get();
    if (!group) return 0;
    platform::SceneObject& row = group->Object();
    if (auto* scroll = row.GetComponentInParent<platform::ScrollView>())
        if (auto* viewport = scroll->Viewport().GetComponent<platform::RectTransform>())
            return viewport->Size().x;
    platform::SceneObject* parent = row.Parent();
    auto* rect = parent ? parent->GetComponent<platform::RectTransform>() : nullptr;
    return rect ? rect->Size().x : 0.f;
}

int CenterAligner::Margin() const {
    const float item = _samplePrefab ? _samplePrefab->Size().x : 0.f;
    // The cast drops the fraction: a view 800 wide and an item 201 wide give 400 - 100.5 = 299.5,
    // so 299.
    return static_cast<int>(ViewportWidth() / 2 - item / 2);
}

void CenterAligner::Register(platform::ComponentRegistry& registry) {
    registry.Register<CenterAligner>(
        "CenterAligner", [](CenterAligner& aligner, platform::FieldReader& fields) {
            fields.Require("samplePrefab", aligner._samplePrefab);
            fields.Require("horizontalLayoutGroup", aligner._horizontalLayoutGroup);
        });
}
