// Reading the PE32 headers and computing the header checksum.
#include "pe_image.h"

namespace burnlet {
namespace {

// The MZ header holds, at offset 0x3C, the 32-bit file offset of the PE signature.
constexpr std::size_t kNewHeaderPointer = 0x3C;
constexpr std::size_t kCoffHeaderSize = 20;
// This is the PE32 optional-header magic; any other magic, such as PE32+, makes ReadPeLayout give
// nothing.
constexpr std::uint16_t kPe32Magic = 0x10B;
// Offsets inside the 32-bit optional header.
constexpr std::size_t kChecksumInOptional = 64;
// NumberOfRvaAndSizes is at offset 92, and the data directories start at 96, each 8 bytes: a
// 32-bit offset, then a 32-bit size.
constexpr std::size_t kDirectoryCountInOptional = 92;
constexpr std::size_t kDirectoriesInOptional = 96;
constexpr std::size_t kCertificateDirectory = 4;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kSectionHeaderSize = 40;

// Little-endian reads with no bounds check of their own: callers must first prove the bytes are
// there with Holds.
std::uint16_t Read16(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::uint32_t Read32(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint32_t>(Read16(file, at)) |
         static_cast<std::uint32_t>(Read16(file, at + 2)) << 16;
}

// `at` is compared with the size before it is subtracted, so `at + size` can never overflow. A
// zero size at the very end of the file still holds.
bool Holds(std::span<const std::uint8_t> file, std::size_t at,
           std::size_t size) {
  return at <= file.size() && size <= file.size() - at;
}

std::optional<std::vector<PeSection>> ReadSections(
    std::span<const std::uint8_t> file, std::size_t at, std::size_t count) {
  if (!Holds(file, at, count * kSectionHeaderSize)) return std::nullopt;
  std::vector<PeSection> sections;
  for (std::size_t k = 0; k < count; ++k, at += kSectionHeaderSize) {
    PeSection section;
    // A name ends at its first zero byte, or after 8 bytes with no terminator.
    for (std::size_t c = 0; c < 8 && file[at + c] != 0; ++c) {
      section.name += static_cast<char>(file[at + c]);
    }
    // SizeOfRawData is at offset 16 of a section header and PointerToRawData at offset 20.
    section.rawSize = Read32(file, at + 16);
    section.rawOffset = Read32(file, at + 20);
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

std::optional<PeLayout> ReadPeLayout(std::span<const std::uint8_t> file) {
  if (!Holds(file, 0, kNewHeaderPointer + 4) || file[0] != 'M' ||
      file[1] != 'Z') {
    return std::nullopt;
  }
  const std::size_t pe = Read32(file, kNewHeaderPointer);
  if (!Holds(file, pe, 4 + kCoffHeaderSize) || file[pe] != 'P' ||
      file[pe + 1] != 'E' || file[pe + 2] != 0 || file[pe + 3] != 0) {
    return std::nullopt;
  }
  const std::size_t coff = pe + 4;
  const std::size_t sectionCount = Read16(file, coff + 2);
  const std::size_t optionalSize = Read16(file, coff + 16);
  const std::size_t optional = coff + kCoffHeaderSize;
  // The header must reach past the certificate entry: 96 + 5 * 8 = 136 bytes.
  const std::size_t directoriesEnd =
      kDirectoriesInOptional +
      (kCertificateDirectory + 1) * kDirectoryEntrySize;
  // Testing optionalSize first makes the directory-count read at offset 92 lie inside the checked
  // bytes.
  if (optionalSize < directoriesEnd || !Holds(file, optional, optionalSize) ||
      Read16(file, optional) != kPe32Magic ||
      Read32(file, optional + kDirectoryCountInOptional) <=
          kCertificateDirectory) {
    return std::nullopt;
  }
  // Section headers start where the optional header's declared size ends, not after a fixed size.
  auto sections = ReadSections(file, optional + optionalSize, sectionCount);
  if (!sections) return std::nullopt;
  PeLayout layout;
  layout.checksumField = optional + kChecksumInOptional;
  layout.certificateEntry = optional + kDirectoriesInOptional +
                            kCertificateDirectory * kDirectoryEntrySize;
  layout.certificateOffset = Read32(file, layout.certificateEntry);
  layout.certificateSize = Read32(file, layout.certificateEntry + 4);
  layout.sections = std::move(*sections);
  return layout;
}

const PeSection* SectionHolding(const PeLayout& layout, std::size_t offset,
                                std::size_t size) {
  // Here too the offset is tested before it is subtracted. For example, rawOffset 0x400 and
  // rawSize 0x1000 hold offset 0x800 with size 0xC00, since 0xC00 fits in the 0xC00 left.
  for (const PeSection& section : layout.sections) {
    if (offset >= section.rawOffset &&
        offset - section.rawOffset <= section.rawSize &&
        size <= section.rawSize - (offset - section.rawOffset)) {
      return &section;
    }
  }
  return nullptr;
}

std::uint32_t PeChecksum(std::span<const std::uint8_t> file,
                         std::size_t checksumField) {
  const auto byte = [&](std::size_t at) -> std::uint32_t {
    const bool inField = at >= checksumField && at - checksumField < 4;
    // A byte past the end counts as 0, which makes an odd last byte a word with a zero high byte.
    return at < file.size() && !inField ? file[at] : 0;
  };
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < file.size(); at += 2) {
    sum += byte(at) | byte(at + 1) << 8;
    // Folding the carry back in at every step keeps the sum at or below 0xFFFF, so the 32-bit sum
    // never overflows.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // The length is added after the last fold.
  return sum + static_cast<std::uint32_t>(file.size());
}

std::uint32_t StoredPeChecksum(std::span<const std::uint8_t> file,
                               const PeLayout& layout) {
  return Read32(file, layout.checksumField);
}

void SealPeChecksum(std::span<std::uint8_t> file, const PeLayout& layout) {
  // The stored field counts as zero in the sum, so its old value does not matter. This must run
  // after every other edit to the bytes.
  const std::uint32_t sum = PeChecksum(file, layout.checksumField);
  for (std::size_t k = 0; k < 4; ++k) {
    file[layout.checksumField + k] = static_cast<std::uint8_t>(sum >> (8 * k));
  }
}

}  // namespace burnlet
