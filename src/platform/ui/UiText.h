#pragma once

#include "platform/ImageServices.h"
#include "platform/TextRenderer.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A label in DejaVu Sans inside its rectangle: `fontSize` canvas units to the em, lines broken at '\n' and,
// with `wrap`, between words where the rectangle ends. Colour tags colour parts of the text. Content:
//   {"type": "Text", "text": "Buy <color=#00ff00ff>AK</color>?", "fontSize": 28, "color": "#ffffffff",
//    "alignment": "center", "verticalAlignment": "middle", "wrap": true, "raycastTarget": false}
class UiText : public Graphic {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    platform::VerticalAlignment VerticalAlignment() const { return _verticalAlignment; }
    void SetVerticalAlignment(platform::VerticalAlignment alignment) { _verticalAlignment = alignment; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }

    // The lines as last drawn, tags removed (empty before the first drawing).
    std::vector<std::string> DrawnLines() const;

    void DrawUi(const UiPlacement& placement, UiDrawContext& context) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    struct Piece {
        std::shared_ptr<Texture> letters;
        glm::vec4 color{1.f};
        bool ownColor = false;
        std::string text;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0; // pixels
    };
    void Layout(ImageServices& services, int pixelSize, float maxWidthPixels);

    std::string _text;
    float _fontSize = 24;
    TextAlignment _alignment = TextAlignment::Center;
    platform::VerticalAlignment _verticalAlignment = platform::VerticalAlignment::Middle;
    bool _wrap = true;

    // The letters as last laid out, and what they were laid out from.
    std::vector<Line> _lines;
    int _lineHeight = 0;
    std::string _laidText;
    int _laidPixelSize = 0;
    float _laidWidth = -1;
};

} // namespace platform
