#pragma once

namespace platform {

class ComponentRegistry;

// Registers the UI toolkit's content types: Canvas, RectTransform, Image, Text, Button, Toggle, Slider,
// CanvasGroup, HorizontalLayoutGroup and ScrollView.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace platform
