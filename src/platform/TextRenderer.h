#pragma once

#include "platform/ImageServices.h"
#include "platform/Renderer.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace platform {

class ComponentRegistry;
class Texture;

enum class VerticalAlignment { Top, Middle, Bottom };

// Text in the local plane, in DejaVu Sans, `FontSize` local units to the em; lines break at '\n'. The
// letters are drawn at the size they have on the screen, so they stay sharp at any zoom. Content:
//   {"type": "TextRenderer", "text": "SAFE", "fontSize": 0.3, "color": "#ffffffff",
//    "alignment": "center", "verticalAlignment": "middle"}
// plus the fields every renderer takes (the material's "_Color" tints the text too). The object's origin is
// the left, centre or right end of the text by `alignment`, and its top, middle or bottom by
// `verticalAlignment`.
class TextRenderer : public Renderer {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    platform::VerticalAlignment VerticalAlignment() const { return _verticalAlignment; }
    void SetVerticalAlignment(platform::VerticalAlignment alignment) { _verticalAlignment = alignment; }

    // The size the text took when last drawn, local units (zero before).
    glm::vec2 DrawnSize() const { return _drawnSize; }

    void Draw(Painter& painter, DrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    std::string _text;
    float _fontSize = 0.5f;
    glm::vec4 _color{1.f};
    TextAlignment _alignment = TextAlignment::Center;
    platform::VerticalAlignment _verticalAlignment = platform::VerticalAlignment::Middle;

    // The letters as last rendered, and what they were rendered from.
    std::shared_ptr<Texture> _letters;
    std::string _lettersText;
    int _lettersPixelSize = 0;
    TextAlignment _lettersAlignment = TextAlignment::Center;
    glm::vec2 _drawnSize{0.f};
};

} // namespace platform
