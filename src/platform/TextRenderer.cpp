/*
 * Draws a string as one textured rectangle. Draw derives a pixel size from the font size and the
 * painter's scale, has the image services render the text when the cached letters no longer match,
 * then places the rectangle around the origin by the two alignments. The letters and the values
 * they were rendered from stay in the component between calls, as a cache of one entry.
 */
#include "platform/TextRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Painter.h"
#include "platform/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Screen sizes are rounded to these steps so that a slow zoom does not render the letters every frame.
constexpr int PixelSizeStep = 2;
constexpr int MinimumPixelSize = 6;
constexpr int MaximumPixelSize = 240;
} // namespace

void TextRenderer::Draw(Painter& painter, DrawContext& context) {
    ImageServices* services = context.graphics.Services();
    if (_text.empty() || _fontSize <= 0 || !services) return;
    const float pixelsPerUnit = painter.PixelsPerUnit();
    if (pixelsPerUnit <= 0) return;
    // With font size 0.5 at 101 pixels per unit, 50.5 / 2 rounds to 25 steps, so 50 pixels.
    const int wanted = static_cast<int>(std::lround(_fontSize * pixelsPerUnit / PixelSizeStep)) * PixelSizeStep;
    const int pixelSize = std::clamp(wanted, MinimumPixelSize, MaximumPixelSize);
    // Colour and vertical alignment are left out of this test because they only affect the
    // vertices below, so changing them reuses the letters.
    if (!_letters || _lettersText != _text || _lettersPixelSize != pixelSize || _lettersAlignment != _alignment) {
        Image pixels;
        try {
            pixels = services->RenderText(_text, pixelSize, _alignment);
        } catch (const Error& error) {
            // Remembered as rendered (to nothing), so the log gets the problem once and not every frame.
            Engine().Log().Error("Text '" + _text + "' could not be drawn: " + error.what());
        }
        if (_letters)
            _letters->SetPixels(std::move(pixels));
        else
            _letters = std::make_shared<Texture>(Name() + " text", std::move(pixels));
        _lettersText = _text;
        _lettersPixelSize = pixelSize;
        _lettersAlignment = _alignment;
    }
    // After a failed render the image is empty, and _drawnSize keeps its earlier value.
    if (!_letters->HasPixels()) return;

    // Dividing by the clamped size actually rendered keeps the local size right at any zoom: 100
    // pixels wide at pixel size 50 and font size 0.5 gives 1 unit.
    const glm::vec2 size = glm::vec2(static_cast<float>(_letters->Width()), static_cast<float>(_letters->Height())) *
                           (_fontSize / static_cast<float>(pixelSize));
    _drawnSize = size;
    glm::vec2 low(0.f);
    low.x = _alignment == TextAlignment::Left ? 0.f : _alignment == TextAlignment::Center ? -size.x * 0.5f : -size.x;
    low.y = _verticalAlignment == platform::VerticalAlignment::Bottom ? 0.f
            : _verticalAlignment == platform::VerticalAlignment::Middle ? -size.y * 0.5f
                                                                        : -size.y;
    const glm::vec2 high = low + size;
    const glm::vec4 color = _color * (SharedMaterial() ? SharedMaterial()->Color() : glm::vec4(1.f));
    painter.Use(_letters.get());
    // Image rows run from the top down while local y runs up, so the bottom corners take v = 1.
    const LocalVertex bottomLeft{low, color, {0, 1}}, bottomRight{{high.x, low.y}, color, {1, 1}};
    const LocalVertex topRight{high, color, {1, 0}}, topLeft{{low.x, high.y}, color, {0, 0}};
    painter.Triangle(bottomLeft, bottomRight, topRight);
    painter.Triangle(bottomLeft, topRight, topLeft);
}

void TextRenderer::WriteState(nlohmann::json& state) const {
    Renderer::WriteState(state);
    state["text"] = _text;
}

void TextRenderer::Register(ComponentRegistry& registry) {
    registry.Register<TextRenderer>("TextRenderer", [](TextRenderer& text, FieldReader& fields) {
        ReadCommonFields(text, fields);
        fields.Read("text", text._text);
        // SetFontSize makes no such check, so Draw still has to test the size itself.
        if (fields.Read("fontSize", text._fontSize) && text._fontSize <= 0) fields.Fail("fontSize", "must be greater than 0");
        fields.Read("color", text._color);
        fields.ReadEnum("alignment", text._alignment,
                        {{"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}});
        fields.ReadEnum("verticalAlignment", text._verticalAlignment,
                        {{"top", VerticalAlignment::Top}, {"middle", VerticalAlignment::Middle}, {"bottom", VerticalAlignment::Bottom}});
    });
}

} // namespace platform
