// The check every tool runs on a packed image read from a file: each entry's
// header and compressed data must come from the file, not from the zero
// padding a slot adds behind it, which would be read as the rest of a
// cut-off file (and zeros unpack to an all-zero image, which passes the
// checksum).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace burnlet {

// slot: the file's bytes in a zero-padded slot; fileText: its name for the
// message. The refusal for the first entry that reaches past the file.
std::optional<std::string> CheckPackedInsideFile(
    std::span<const std::uint8_t> slot, std::uint64_t fileSize,
    std::string_view fileText);

}  // namespace burnlet
