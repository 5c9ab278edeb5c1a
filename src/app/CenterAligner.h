#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class HorizontalLayoutGroup;
class RectTransform;
} // namespace platform

// Pads a horizontal scroll view's row so that its first and last items can stand in the middle of the
// view. Content: {"type": "CenterAligner", "samplePrefab": "@Row/Item", "horizontalLayoutGroup":
// "@Row:HorizontalLayoutGroup"}
class CenterAligner : public platform::Component {
public:
    // Half the view's width less half the sample item's width, whole units.
    int Margin() const;

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    platform::Routine AlignNextFrame();
    float ViewportWidth() const;

    platform::Ref<platform::RectTransform> _samplePrefab;
    platform::Ref<platform::HorizontalLayoutGroup> _horizontalLayoutGroup;
};
