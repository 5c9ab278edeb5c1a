/*
 * Turns label text with colour tags into runs of one colour each, in a single pass from left to
 * right. Plain characters gather in a buffer, and a stack of open colours decides which colour the
 * buffer gets when it is flushed.
 */
#include "platform/ui/ColorTags.h"

namespace platform {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<glm::vec4> ParseHexColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
    glm::vec4 color(1.f);
    // Each pair of digits fills one channel: "#ff8000" gives 1, 128/255 and 0, and alpha keeps the
    // 1 it started with.
    for (std::size_t channel = 0; channel * 2 + 1 < hex.size(); ++channel) {
        const int high = HexDigit(hex[1 + channel * 2]), low = HexDigit(hex[2 + channel * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.f;
    }
    return color;
}

std::vector<TextRun> ParseColorTags(std::string_view text) {
    static constexpr std::string_view Open = "<color=", Close = "</color>";
    std::vector<TextRun> runs;
    std::vector<glm::vec4> colors; // the open tags, innermost last
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        std::optional<glm::vec4> color;
        if (!colors.empty()) color = colors.back();
        // Joins neighbours of equal colour, so a tag pair with nothing inside does not split the
        // text around it.
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += pending;
        else
            runs.push_back({pending, color});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(Open)) {
            const std::size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                if (auto color = ParseHexColor(rest.substr(Open.size(), end - Open.size()))) {
                    // Flushed before the stack changes, since the buffered text belongs to the
                    // colour that was innermost until now.
                    flush();
                    colors.push_back(*color);
                    i += end + 1;
                    continue;
                }
            }
        } else if (rest.starts_with(Close) && !colors.empty()) {
            flush();
            colors.pop_back();
            i += Close.size();
            continue;
        }
        // Malformed tags and unmatched closing tags also end up here, one character at a time.
        pending += text[i++];
    }
    // A tag left open colours everything up to the end of the text.
    flush();
    return runs;
}

} // namespace platform
