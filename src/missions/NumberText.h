#pragma once

#include <charconv>
#include <string>

// A number as the game shows it: the shortest text that reads back as the same float ("50", "12.5").
inline std::string NumberText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
