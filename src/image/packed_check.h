// The checks that refuse a packed slot whose entries could not be flashed:
// every entry that a drive could be given must lie inside the slot, unpack
// without a fault, cover everything the update checks and uploads, and pass
// the image checksum rule once unpacked. A slot that passes gives the update
// nothing it would refuse after the drive has been chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/firmware.h"

namespace burnlet {

// Where one entry of a packed slot lies.
struct PackedEntryExtent {
  std::uint8_t which = 1;
  std::uint64_t offset = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t decodedSize = 0;
  // Where its compressed data begins, behind its 48-byte header.
  std::uint64_t dataOffset = 0;
  // One past its compressed data: dataOffset + packedSize.
  std::uint64_t end = 0;
};

// The entries present in the slot, as CheckPackedEntries counts them, whose
// headers lie inside the slot.
std::vector<PackedEntryExtent> PackedEntryExtents(ImageSlotView slot);

// descriptor: with its numbers converted. Nothing when every entry present
// passes; otherwise the refusal for the first that does not. The first
// entry is always present; the second when the bytes where it would begin
// are not all zero (the padding after a single entry is no entry).
std::optional<std::string> CheckPackedEntries(
    const FirmwareDescriptor& descriptor, ImageSlotView slot);

}  // namespace burnlet
