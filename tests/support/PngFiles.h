#pragma once

#include <cstdint>
#include <string>

// A well-formed PNG file of 66 bytes whose header claims `width` x `height` pixels while its data holds one
// byte: what a hostile or broken download may carry.
std::string PngClaiming(std::uint32_t width, std::uint32_t height);
