/*
 * Gives swatches and patterns an id derived from their colour or texture when content configures
 * none.
 */
#include "builder/PaintItems.h"

#include "platform/Texture.h"

#include <charconv>

namespace {

std::string Decimal(float value) {
    // The shortest form of a float fits well within 32 characters, so the result's error code is
    // not checked.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::string ColorItem::Id() const {
    if (!_id.empty()) return _id;
    return "R:" + Decimal(_color.r) + "G:" + Decimal(_color.g) + "B:" + Decimal(_color.b);
}

std::string TextureItem::Id() const {
    if (!_id.empty()) return _id;
    return _texture ? _texture->Name() : std::string();
}
