/*
 * Passes one registry to each UI type's own Register in turn, so a single call makes the whole
 * toolkit available to content; a further component type needs its own call added to this list.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
    UiCanvas::Register(registry);
    RectTransform::Register(registry);
    UiImage::Register(registry);
    UiText::Register(registry);
    Button::Register(registry);
    Toggle::Register(registry);
    Slider::Register(registry);
    CanvasGroup::Register(registry);
    HorizontalLayoutGroup::Register(registry);
    ScrollView::Register(registry);
}

} // namespace platform
