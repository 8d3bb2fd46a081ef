// The packed container: one or two compressed firmware variants in the image
// slot, each labelled with the three HardwareId bytes of the drives it is
// for. SelectPackedEntry finds the entry for a drive and leaves the selection
// state that the decoder and the start-up's revision digits read.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace burnlet {

// Bytes 122, 124 and 126 of the drive's reply to the vendor read.
using HardwareId = std::array<std::uint8_t, 3>;

// One instance for the whole program, overwritten by every selection.
struct PackedSelection {
  std::uint32_t nextEntryOffset = 0;
  std::uint32_t readOffset = 0;
  std::uint32_t remainingPacked = 0;
  std::uint32_t decodedSize = 0;
  std::uint32_t versionPosition = 0;
};

// The three hardware id bytes of the entry at offset entry; a byte past the
// slot reads 0.
HardwareId PackedEntryId(std::span<const std::uint8_t> slot,
                         std::uint64_t entry);

// Whether an entry begins at offset: the bytes where its header would lie
// (those inside the slot) are not all zero. The zero padding after a single
// entry is no entry.
bool PackedEntryPresent(std::span<const std::uint8_t> slot,
                        std::uint64_t offset);

// which == 1: the first entry; any other value: the next one. True when the
// entry's three id bytes equal the drive's, and the entry is one at all: its
// header and revision digits lie inside the slot and its decoded size covers
// the image checksum's range. Either way the selection describes the entry
// looked at. Never reads outside the slot.
bool SelectPackedEntry(std::span<const std::uint8_t> slot,
                       PackedSelection& selection, std::uint8_t which,
                       const HardwareId& drive);

// SelectPackedEntry(1), and when it is false SelectPackedEntry(2): which of
// the two entries is the drive's (1 or 2), or 0 when neither is.
std::uint8_t SelectPackedEntryFor(std::span<const std::uint8_t> slot,
                                  PackedSelection& selection,
                                  const HardwareId& drive);

// The selected entry's two revision digits, inverted back to characters.
std::array<char, 2> PackedRevisionDigits(std::span<const std::uint8_t> slot,
                                         const PackedSelection& selection);

// The target revision number from the selected entry's bit-inverted digits.
std::uint8_t PackedRevisionNumber(std::span<const std::uint8_t> slot,
                                  const PackedSelection& selection);

}  // namespace burnlet
