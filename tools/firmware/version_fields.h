// The texts of a program's version resource (its file properties) that
// burnlet-embed reads and fills in place. The template reserves each
// fillable value at a fixed width, padded with spaces (the build pads them
// to the widths below, which src/win32/CMakeLists.txt reads from here), so
// that a made updater's values are written over them without rebuilding
// the resource.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pe_image.h"

namespace burnlet {

// The widths in characters the template reserves, without the NUL behind.
inline constexpr std::size_t kDescriptionWidth = 96;
inline constexpr std::size_t kMakerWidth = 64;
inline constexpr std::size_t kProductWidth = 64;

// The keys of the values.
inline constexpr std::u16string_view kDescriptionKey = u"FileDescription";
inline constexpr std::u16string_view kMakerKey = u"CompanyName";
inline constexpr std::u16string_view kProductKey = u"ProductName";
inline constexpr std::u16string_view kVersionKey = u"ProductVersion";

// Where a value lies: its file offset and its room in 16-bit units, the
// NUL behind it not counted.
struct VersionValue {
  std::size_t offset = 0;
  std::size_t units = 0;
};

// The value of the key in the program's resource section, when the key
// occurs there exactly once as a string of the version information.
std::optional<VersionValue> FindVersionValue(std::span<const std::uint8_t> file,
                                             const PeLayout& layout,
                                             std::u16string_view key);

// The value's text, as 8-bit text, without the padding behind it.
std::string ReadVersionValue(std::span<const std::uint8_t> file,
                             const VersionValue& value);

// Writes text (8-bit) into the value, padded with spaces to its width;
// false, with nothing written, when the text does not fit.
bool WriteVersionValue(std::span<std::uint8_t> file, const VersionValue& value,
                       std::string_view text);

// The text's length in the 16-bit units the resource holds.
std::size_t VersionTextUnits(std::string_view text);

}  // namespace burnlet
