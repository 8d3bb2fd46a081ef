// What burnlet-embed reads and mends in a 32-bit Windows program file (PE32):
// its sections, its certificate table (the signature, data directory 4) and
// its header checksum. Offsets are file offsets; the layout is the one the
// PE format documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace burnlet {

struct PeSection {
  std::string name;
  std::uint32_t rawOffset = 0;
  std::uint32_t rawSize = 0;
};

struct PeLayout {
  std::size_t checksumField = 0;        // where the header checksum is kept
  std::size_t certificateEntry = 0;     // where data directory 4 is kept
  std::uint32_t certificateOffset = 0;  // the table's file offset
  std::uint32_t certificateSize = 0;    // 0: the file is not signed
  std::vector<PeSection> sections;
};

// The layout of a PE32 image (MZ header, PE signature, a 32-bit optional
// header with at least five data directories, section headers inside the
// file); nothing for anything else.
std::optional<PeLayout> ReadPeLayout(std::span<const std::uint8_t> file);

// The section whose raw data holds [offset, offset + size), if any.
const PeSection* SectionHolding(const PeLayout& layout, std::size_t offset,
                                std::size_t size);

// The header checksum by Windows' rule: the file's 16-bit little-endian
// words (the checksum field counted as zero, an odd last byte as a word
// with a zero high byte) added with end-around carry, plus the file's
// length.
std::uint32_t PeChecksum(std::span<const std::uint8_t> file,
                         std::size_t checksumField);

// The checksum the header holds.
std::uint32_t StoredPeChecksum(std::span<const std::uint8_t> file,
                               const PeLayout& layout);

// Writes the right checksum into the header.
void SealPeChecksum(std::span<std::uint8_t> file, const PeLayout& layout);

}  // namespace burnlet
