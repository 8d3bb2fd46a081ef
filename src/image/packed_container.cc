// Selection of a packed entry by hardware id, and the entry's revision
// digits. Every header byte is read through SlotByte, so an entry that lies
// partly or wholly past the slot is refused instead of read out of bounds.
#include "image/packed_container.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "image/firmware.h"
#include "image/packed_entry_header.h"

namespace burnlet {
namespace {

namespace header = packed_header;

// A slot byte, or 0 for an offset past the slot's end.
std::uint8_t SlotByte(std::span<const std::uint8_t> slot,
                      std::uint64_t offset) {
  return offset < slot.size() ? slot[static_cast<std::size_t>(offset)] : 0;
}

std::uint32_t SlotBigEndian32(std::span<const std::uint8_t> slot,
                              std::uint64_t offset) {
  std::uint32_t value = 0;
  for (std::uint64_t k = 0; k < 4; ++k) {
    value = (value << 8) | SlotByte(slot, offset + k);
  }
  return value;
}

bool Fits(std::span<const std::uint8_t> slot, std::uint64_t offset,
          std::uint64_t length) {
  return offset <= slot.size() && length <= slot.size() - offset;
}

// The digits lie behind the last version marker of the header's version
// field, or at its start without one.
std::uint64_t FindVersionPosition(std::span<const std::uint8_t> slot,
                                  std::uint64_t entry) {
  for (std::uint32_t m = header::kVersionFieldLast;
       m >= header::kVersionFieldStart; --m) {
    if (SlotByte(slot, entry + m) == header::kVersionMarker) {
      return entry + m + 1;
    }
  }
  return entry + header::kVersionFieldStart;
}

// Offsets are kept in 32 bits; anything that would not fit lies past any
// slot, so it saturates instead of wrapping back into the slot.
std::uint32_t Saturate(std::uint64_t value) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value < kMax ? value : kMax);
}

}  // namespace

HardwareId PackedEntryId(std::span<const std::uint8_t> slot,
                         std::uint64_t entry) {
  HardwareId id{};
  for (std::size_t k = 0; k < id.size(); ++k) {
    id[k] = SlotByte(slot, entry + header::kIdBytes[k]);
  }
  return id;
}

bool PackedEntryPresent(std::span<const std::uint8_t> slot,
                        std::uint64_t offset) {
  if (offset >= slot.size()) return false;
  const auto from = slot.subspan(static_cast<std::size_t>(offset));
  const auto bytes =
      from.first(std::min<std::size_t>(from.size(), header::kSize));
  return std::any_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t b) { return b != 0; });
}

bool SelectPackedEntry(std::span<const std::uint8_t> slot,
                       PackedSelection& selection, std::uint8_t which,
                       const HardwareId& drive) {
  const std::uint64_t entry = which == 1 ? 0 : selection.nextEntryOffset;
  const std::uint32_t packedSize =
      SlotBigEndian32(slot, entry + header::kPackedSize);
  const std::uint64_t versionPosition = FindVersionPosition(slot, entry);

  selection.readOffset = Saturate(entry + header::kSize);
  selection.decodedSize = SlotBigEndian32(slot, entry + header::kDecodedSize);
  selection.remainingPacked = packedSize;
  selection.versionPosition = Saturate(versionPosition);
  selection.nextEntryOffset =
      Saturate(std::uint64_t{header::kSize} + packedSize);

  // An entry whose header or revision digits do not lie wholly inside the
  // slot is no entry at all. Compressed data that runs past the slot is
  // read as zeros by the decoder, and the checksum test judges the result.
  if (!Fits(slot, entry, header::kSize) ||
      !Fits(slot, versionPosition, header::kLastDigit + 1)) {
    return false;
  }
  // Nor is one too small to be judged by the image checksum: the bytes it
  // would not decode are an earlier drive's image or zeros, and zeros pass.
  // This is what the zero padding after a single entry looks like to a drive
  // whose id bytes are 0.
  if (selection.decodedSize < kChecksumRange) return false;
  return PackedEntryId(slot, entry) == drive;
}

std::uint8_t SelectPackedEntryFor(std::span<const std::uint8_t> slot,
                                  PackedSelection& selection,
                                  const HardwareId& drive) {
  if (SelectPackedEntry(slot, selection, 1, drive)) return 1;
  if (SelectPackedEntry(slot, selection, 2, drive)) return 2;
  return 0;
}

std::array<char, 2> PackedRevisionDigits(std::span<const std::uint8_t> slot,
                                         const PackedSelection& selection) {
  // Read, the digits are used like the descriptor's revision digits.
  const auto digit = [&](std::uint32_t k) {
    return header::DigitFrom(
        SlotByte(slot, std::uint64_t{selection.versionPosition} + k));
  };
  return {digit(header::kFirstDigit), digit(header::kLastDigit)};
}

std::uint8_t PackedRevisionNumber(std::span<const std::uint8_t> slot,
                                  const PackedSelection& selection) {
  const auto digits = PackedRevisionDigits(slot, selection);
  return RevisionNumber(digits[0], digits[1]);
}

}  // namespace burnlet
