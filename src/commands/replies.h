// Readers of the drives' replies, next to the commands that fetch them: the
// list text and the revision in the INQUIRY data (CmdInquiry with
// kInquiryLength), and the hardware id in the reply to the vendor read
// (CmdVendorRead with kHardwareIdSelector).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/packed_container.h"

namespace burnlet {

// A reply is read from a data area that the transport cleared before the
// request (or filled, when asked), and a reply cut short loses its tail:
// a byte that did not arrive reads as the clearing value.

// The drive list text of standard INQUIRY data: vendor, product and
// revision (bytes 8 to 35) run together, ending early at a zero byte. Of a
// short reply, what arrived; empty when none of those bytes did.
std::string DriveItemText(std::span<const std::uint8_t> inquiry);

// Whether the INQUIRY data holds its whole revision field: byte 35 is not
// zero. Bytes 8 to 35 are printable ASCII (blank-padded), so a whole reply
// always passes, and a reply cut anywhere before its end never does. The
// additional-length byte (4) is not consulted: devices and bridges may
// under-report it while sending all 36 bytes.
bool InquiryRevisionArrived(std::span<const std::uint8_t> inquiry);

// The four revision bytes of standard INQUIRY data (bytes 32 to 35), as the
// drive reports them.
std::array<char, 4> InquiryRevision(std::span<const std::uint8_t> inquiry);

// The drive's hardware id: bytes 122, 124 and 126 of its reply to the
// vendor read.
HardwareId HardwareIdInReply(std::span<const std::uint8_t> vendorRead);

// The byte the data area is filled with for the vendor read that tells
// whether a zero byte 126 arrived.
inline constexpr std::uint8_t kVendorReadFill = 0xFF;

// The hardware id of a vendor read's reply read into a cleared data area,
// when the reply shows that byte 126 arrived: byte 126 or 127 is not zero.
// Otherwise nothing: the id may have been cut off.
std::optional<HardwareId> HardwareIdIfArrived(
    std::span<const std::uint8_t> vendorRead);

// The hardware id of a vendor read's reply read into a data area filled
// with kVendorReadFill: byte 126 arrived only if it reads 0x00 (the case
// HardwareIdIfArrived leaves open). Otherwise nothing.
std::optional<HardwareId> HardwareIdInFilledReply(
    std::span<const std::uint8_t> vendorRead);

}  // namespace burnlet
