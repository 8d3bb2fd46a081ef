// The checks that refuse a packed slot whose entries could not be flashed:
// every entry that a drive could be given must lie inside the slot, unpack
// without a fault, cover everything the update checks and uploads, and pass
// the image checksum rule once unpacked. A slot that passes gives the update
// nothing it would refuse after the drive has been chosen.
#pragma once

#include <optional>
#include <string>

#include "image/firmware.h"

namespace burnlet {

// descriptor: with its numbers converted. Nothing when every entry present
// passes; otherwise the refusal for the first that does not. The first
// entry is always present; the second when the bytes where it would begin
// are not all zero (the padding after a single entry is no entry).
std::optional<std::string> CheckPackedEntries(
    const FirmwareDescriptor& descriptor, ImageSlotView slot);

}  // namespace burnlet
