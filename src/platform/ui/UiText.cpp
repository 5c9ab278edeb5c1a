/*
 * Draws a label whose text may carry colour tags. DrawUi drives it: it works out the letter size
 * in pixels, calls Layout when the text, that size or the available width has changed, and places
 * the stored lines as quads. Layout cuts the text into words, packs them into lines and renders
 * neighbouring words of one colour as one texture. It measures in letter pixels, which DrawUi
 * turns back into canvas units. Alignment and colour are applied while drawing, so changing them
 * needs no new layout.
 */
#include "platform/ui/UiText.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/Painter.h"
#include "platform/Texture.h"
#include "platform/ui/ColorTags.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int MinimumPixelSize = 6;
constexpr int MaximumPixelSize = 240;

// A word with the spaces after it, in one colour; `breakAfter`: a '\n' follows.
struct Word {
    std::string text;
    std::optional<glm::vec4> color;
    bool breakAfter = false;
};

// "Buy  AK\nnow" gives "Buy  ", "AK" with breakAfter, and "now". Spaces stay at the end of the
// word before them, and a '\n' right after another gives an empty word that only breaks the line.
std::vector<Word> SplitWords(const std::vector<TextRun>& runs) {
    std::vector<Word> words;
    for (const TextRun& run : runs) {
        Word word{"", run.color};
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const char c = run.text[i];
            if (c == '\n') {
                word.breakAfter = true;
                words.push_back(word);
                word = {"", run.color};
                continue;
            }
            // A letter after spaces starts the next word.
            if (c != ' ' && !word.text.empty() && word.text.back() == ' ') {
                words.push_back(word);
                word = {"", run.color};
            }
            word.text += c;
        }
        if (!word.text.empty()) words.push_back(word);
    }
    return words;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
} // namespace

std::vector<std::string> UiText::DrawnLines() const {
    std::vector<std::string> lines;
    for (const Line& line : _lines) {
        std::string text;
        for (const Piece& piece : line.pieces) text += piece.text;
        lines.push_back(text);
    }
    return lines;
}

void UiText::Layout(ImageServices& services, int pixelSize, float maxWidthPixels) {
    _lines.clear();
    _lineHeight = 0;
    auto render = [&](const std::string& text) {
        try {
            return services.RenderText(text, pixelSize, TextAlignment::Left);
        } catch (const Error& error) {
            Engine().Log().Error("Text '" + text + "' could not be drawn: " + error.what());
            return Image();
        }
    };
    // One height serves all lines, whatever letters they hold. Without an image it is estimated:
    // size 24 gives 28.8, rounded to 29 pixels.
    const Image probe = render("Ag");
    _lineHeight = probe.Empty() ? static_cast<int>(std::lround(pixelSize * 1.2f)) : probe.height;

    // Words go on a line while they fit; a word wider than the whole line gets a line of its own.
    std::vector<std::vector<Word>> lines(1);
    float width = 0;
    for (const Word& word : SplitWords(ParseColorTags(_text))) {
        if (!word.text.empty()) {
            const std::string bare = TrimEnd(word.text);
            const float wordWidth = bare.empty() ? 0.f : static_cast<float>(render(bare).width);
            // The dot keeps the spaces from standing at the end of the rendered text, where they
            // might not count towards its width; its own width is taken off again.
            const float withSpaces = static_cast<float>(render(word.text + ".").width - render(".").width);
            // The fit is tested without trailing spaces, while width grows with them: with 100
            // pixels, a line at 60 still takes a word of 40 whose spaces reach 45.
            if (_wrap && !lines.back().empty() && width + wordWidth > maxWidthPixels) {
                lines.emplace_back();
                width = 0;
            }
            lines.back().push_back(word);
            width += withSpaces;
        }
        if (word.breakAfter) {
            lines.emplace_back();
            width = 0;
        }
    }
    for (auto& words : lines) {
        Line line;
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Words of one colour share a piece: "Buy more now" becomes one texture, "Buy AK?"
            // with only AK tagged becomes three. The white stored for untagged words is not drawn;
            // DrawUi takes Color() for them.
            if (line.pieces.empty() || line.pieces.back().ownColor != words[i].color.has_value() ||
                (words[i].color && line.pieces.back().color != *words[i].color)) {
                line.pieces.push_back({nullptr, words[i].color.value_or(glm::vec4(1.f)), words[i].color.has_value(), ""});
            }
            line.pieces.back().text += words[i].text;
        }
        if (!line.pieces.empty()) line.pieces.back().text = TrimEnd(line.pieces.back().text);
        for (Piece& piece : line.pieces) {
            piece.letters = std::make_shared<Texture>(Name() + " text", render(piece.text));
            line.width += piece.letters->HasPixels() ? piece.letters->Width() : 0;
        }
        // A line without pieces is kept between others and leaves a gap one line high; at the end
        // of the text such lines are dropped, so they do not shift the vertical alignment.
        _lines.push_back(std::move(line));
    }
    while (!_lines.empty() && _lines.back().pieces.empty()) _lines.pop_back();
}

void UiText::DrawUi(const UiPlacement& placement, UiDrawContext& context) {
    ImageServices* services = context.graphics.Services();
    const float scale = placement.Scale();
    if (_text.empty() || _fontSize <= 0 || !services || scale <= 0) return;
    // With fontSize 24 and scale 0.2 the letters would be 4.8 pixels and are rendered at 6. Each
    // screen pixel then stands for 1.25 letter pixels, so a rectangle 100 units wide offers 25 of
    // them, and unitsPerPixel becomes 4, which brings 25 back to 100 units.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(_fontSize * scale)), MinimumPixelSize, MaximumPixelSize);
    // Letters are drawn at their size on the screen; the rectangle is measured in the same pixels.
    const float pixelsPerLetterPixel = static_cast<float>(pixelSize) / (_fontSize * scale);
    const float maxWidth = placement.rect.Size().x * scale * pixelsPerLetterPixel;
    if (_laidText != _text || _laidPixelSize != pixelSize || std::abs(_laidWidth - maxWidth) > 0.5f) {
        Layout(*services, pixelSize, maxWidth);
        _laidText = _text;
        _laidPixelSize = pixelSize;
        _laidWidth = maxWidth;
    }
    const float unitsPerPixel = 1.f / (scale * pixelsPerLetterPixel);
    const UiRect& rect = placement.rect;
    const float lineHeight = static_cast<float>(_lineHeight) * unitsPerPixel;
    const float total = lineHeight * static_cast<float>(_lines.size());
    float top = rect.max.y;
    // y grows upwards and lines go from the top down: two lines of 30 units around a centre at 50
    // start at 80 and end at 20.
    if (_verticalAlignment == platform::VerticalAlignment::Middle) top = rect.Center().y + total * 0.5f;
    if (_verticalAlignment == platform::VerticalAlignment::Bottom) top = rect.min.y + total;
    for (const Line& line : _lines) {
        const float width = static_cast<float>(line.width) * unitsPerPixel;
        float x = rect.min.x;
        if (_alignment == TextAlignment::Center) x = rect.Center().x - width * 0.5f;
        if (_alignment == TextAlignment::Right) x = rect.max.x - width;
        for (const Piece& piece : line.pieces) {
            if (!piece.letters || !piece.letters->HasPixels()) continue;
            const glm::vec2 size = glm::vec2(piece.letters->Width(), piece.letters->Height()) * unitsPerPixel;
            glm::vec4 color = piece.ownColor ? piece.color : Color();
            // A tag replaces the label's colour but not its transparency: 0.5 in the tag under a
            // label at 0.5 draws at 0.25, so fading the label fades tagged parts too.
            if (piece.ownColor) color.a *= Color().a;
            context.painter.Use(piece.letters.get());
            DrawQuad(placement, context, {{x, top - size.y}, {x + size.x, top}}, {0, 0}, {1, 1}, color);
            x += size.x;
        }
        top -= lineHeight;
    }
}

void UiText::WriteState(nlohmann::json& state) const {
    Graphic::WriteState(state);
    state["text"] = _text;
}

void UiText::Register(ComponentRegistry& registry) {
    registry.Register<UiText>("Text", [](UiText& text, FieldReader& fields) {
        ReadCommonFields(text, fields);
        fields.Read("text", text._text);
        // This covers content only; SetFontSize takes any value, and DrawUi draws nothing for 0 or
        // less.
        if (fields.Read("fontSize", text._fontSize) && text._fontSize <= 0) fields.Fail("fontSize", "must be greater than 0");
        fields.ReadEnum("alignment", text._alignment,
                        {{"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}});
        fields.ReadEnum("verticalAlignment", text._verticalAlignment,
                        {{"top", VerticalAlignment::Top}, {"middle", VerticalAlignment::Middle}, {"bottom", VerticalAlignment::Bottom}});
        fields.Read("wrap", text._wrap);
    });
}

} // namespace platform
