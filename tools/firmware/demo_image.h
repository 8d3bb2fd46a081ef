// The demo firmware image that the default build carries, so the program
// builds and runs with no real firmware at hand. It looks like firmware to
// anything that handles it (a compressor, the checksum, the upload): code-like
// instruction patterns, tables, strings and erased-flash padding, made by a
// fixed generator so every build of every platform gets the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace burnlet {

// The shortest and longest demo image: the main image, and the whole slot
// (family C builds need an image past 0x1B0000 for their second region).
inline constexpr std::size_t kDemoImageMinLength = 0x1A0000;
inline constexpr std::size_t kDemoImageMaxLength = 0x200000;

// Every demo image, whatever its length, carries this banner at this offset,
// behind the vectors: by it the tools tell the demo image from firmware.
inline constexpr std::size_t kDemoBannerOffset = 0x40;
inline constexpr std::string_view kDemoBanner = "BURNLET DEMO FIRMWARE TA34";

// True when the image carries the demo image's banner.
bool IsDemoImage(std::span<const std::uint8_t> image);

// A demo image of the given length, brought into kDemoImageMinLength..
// kDemoImageMaxLength,
// whose checksum word at 0x19FFFA makes the checksum rule hold. The bytes a
// family C update compares with its reference (0x19FFEE, 0x1B0017) are 0.
std::vector<std::uint8_t> MakeDemoImage(std::size_t length);

}  // namespace burnlet
