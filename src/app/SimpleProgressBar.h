#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class SpriteRenderer;
class TextRenderer;
} // namespace platform

// A bar in the world: the handle's horizontal scale is the progress, and the text says "Downloading 42%".
// Content: {"type": "SimpleProgressBar", "_handle": "@Handle:SpriteRenderer", "_txt": "@Label:TextRenderer"}
class SimpleProgressBar : public platform::Component {
public:
    float Progress() const;
    void SetProgress(float value);

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<platform::SpriteRenderer> _handle;
    platform::Ref<platform::TextRenderer> _txt;
};
