// The firmware a program file carries, read back from the file itself, and
// what an update with it writes to a drive's flash. The demo's report compares
// a simulated drive's flash with this, so it needs nothing but the program
// file that ran: any build, raw or packed, can be tried on simulated drives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/firmware.h"
#include "image/firmware_check.h"
#include "image/packed_container.h"

namespace burnlet::demo {

struct CarriedFirmware {
  std::vector<std::uint8_t> slot;  // kImageSlotSize bytes
  std::array<std::uint8_t, kDescriptorSize> descriptor{};
};

struct FirmwareSearch {
  std::optional<CarriedFirmware> firmware;
  std::string problem;  // why there is none
};

// Finds the marker, image slot and descriptor that the build step lays down
// back to back, in a program file or in the build's blob of them. The marker
// text can occur elsewhere too (the program's own code names it), so the
// first copy that passes the program's start-up checks is taken; the
// program itself would refuse any other.
FirmwareSearch FindCarriedFirmware(std::span<const std::uint8_t> file);

struct ExpectedFlash {
  // Drive offset = image offset: the raw image, or the packed entry that the
  // drive's hardware id selects, unpacked.
  std::vector<std::uint8_t> image;
  // The stretches the update writes.
  std::vector<ImageRegion> regions;
  std::string problem;  // set when no image can be given for the drive
};

// What an update with this firmware writes to a drive with this hardware id.
ExpectedFlash ExpectedFlashFor(const CarriedFirmware& firmware,
                               const HardwareId& drive);

struct FlashVerdict {
  bool holds = false;
  std::uint64_t bytesCompared = 0;
  // The first offset where the flash differs from the image (or ends).
  std::optional<std::uint64_t> firstDifference;
};

// Whether the flash holds the expected image in every region the update
// writes.
FlashVerdict CompareFlash(std::span<const std::uint8_t> flash,
                          const ExpectedFlash& expected);

}  // namespace burnlet::demo
