// The upload regions a descriptor names, and the refusal of a descriptor the
// update could not carry out safely: a model in no family (nothing would be
// uploaded, yet the run would report success), a block size of 0 or too
// large for the command buffer, a region outside the image slot, or a family
// C second region that would end before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/firmware.h"

namespace burnlet {

inline constexpr std::uint32_t kSecondRegionStart = 0x1B0000;
inline constexpr std::uint32_t kMainRegionLength = 0x1A0000;
inline constexpr std::uint32_t kMaxBlockSize = 65535;

// CommitMode values that make family C upload the second region first.
bool HasSecondRegion(std::uint8_t commitMode);

// One past the last byte that a block upload of [start, start + length)
// sends: only whole blocks go out. blockSize must not be 0.
std::uint64_t UploadEnd(std::uint32_t start, std::uint32_t length,
                        std::uint32_t blockSize);

// A text for the user naming what is wrong, or nullopt when the update may
// go ahead. Needs the converted image numbers.
std::optional<std::string> DescriptorProblem(
    const FirmwareDescriptor& descriptor);

}  // namespace burnlet
