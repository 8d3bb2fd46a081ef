// Lays out a packed image: one or two entries, each a 48-byte header (the
// signature, the hardware id, the decoded and packed sizes, the revision
// digits behind the version marker, as image/packed_entry_header.h lays
// them out) followed by the entry's compressed stream.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "image/packed_container.h"
#include "image/packed_entry_header.h"

namespace burnlet::pack {

inline constexpr std::size_t kEntryHeaderSize = packed_header::kSize;

struct PackedEntryInput {
  HardwareId id{};
  std::array<char, 2> digits{'0', '0'};  // the revision digits, '0'..'9'
  std::uint32_t decodedSize = 0;
  std::vector<std::uint8_t> stream;  // the compressed data
};

// The 48-byte header of an entry.
std::array<std::uint8_t, kEntryHeaderSize> EntryHeader(
    const PackedEntryInput& entry);

// The whole packed image: the entries back to back, the first at offset 0.
std::vector<std::uint8_t> LayOutPackedImage(
    std::span<const PackedEntryInput> entries);

}  // namespace burnlet::pack
