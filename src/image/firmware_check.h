// The checks that stop a build whose descriptor and image could not be
// flashed safely: a block size the command buffer cannot carry, a model of no
// family (the update would upload nothing and still report success), no time
// for the commit, an uploaded region outside the image slot, whole blocks
// that leave part of the image unsent, a family C second region that does
// not exist or is not whole blocks, a family C image its reference checks
// would stop half-way, a packed image for a model that would flash it still
// packed, a packed entry that would not unpack to an image passing the
// checksum, and a raw image that fails the checksum. The build step refuses
// such a build; the program runs the same checks at start-up against a
// tampered program file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/family_regions.h"
// The refusals that name the families, for whoever compares with them.
#include "image/family_texts.h"
#include "image/firmware.h"

namespace burnlet {

// A block and the NUL that the copy writes behind it must fit the 65,536-byte
// command buffer.
inline constexpr std::uint64_t kMaxBlockSize = 0xFFFF;

// The refusal for a BlockSize of 0 or above kMaxBlockSize, if any. The build
// step applies it to the value it is given, before it is packed into its
// 2-byte field.
std::optional<std::string> CheckBlockSize(std::uint64_t blockSize);

// The refusal, if any, of a region whose whole blocks stop short of its end
// while the bytes left out hold part of the image, which ends at imageEnd.
// The start-up check gives the end of the image the checksum protects; the
// build step the end of the firmware file. A region that runs up to
// ImageLength (family C's second region) must be whole blocks whatever
// imageEnd is.
std::optional<std::string> CheckWholeBlocks(const FirmwareDescriptor& d,
                                            std::uint64_t imageEnd);

// Nothing when the descriptor and the slot can be flashed safely; otherwise
// the refusal, naming the field, its value and the limit.
std::optional<std::string> CheckFirmware(DescriptorView descriptor,
                                         ImageSlotView slot);

// The text with each "{}" replaced, in order, by the next value.
std::string FillIn(std::string_view text,
                   std::initializer_list<std::string_view> values);

// A number as the messages show it: "0x1A0000".
std::string HexNumber(std::uint64_t value);

}  // namespace burnlet
