// What the start-up scan leaves for the update run: the queue of drives to
// update, the boot/safe-mode flag, the revision values both compare, the
// drive's hardware id and whether the image slot holds a packed image.
#pragma once

#include <array>
#include <cstdint>

#include "aspi/drive_list.h"
#include "image/firmware.h"
#include "image/packed_container.h"

namespace burnlet {

// DriveTable indexes, appended in ascending order by the scan and taken from
// the end by the update run. Its room equals the DriveTable's.
struct UpdateQueue {
  std::array<std::uint8_t, kDriveTableSize> entries{};
  std::uint8_t count = 0;

  void Append(std::uint8_t drive) {
    if (count < entries.size()) entries[count++] = drive;
  }
  std::uint8_t TakeLast() { return entries[--count]; }
};

struct ScanState {
  burnlet::UpdateQueue UpdateQueue;
  std::uint8_t BootModeFound = 0;
  // The carried revision's two letters, upper-cased, and its number.
  std::array<char, 2> ImageRevLetters{};
  std::uint8_t ImageRevNumber = 0;
  // The examined drive's two letters as it reports them, and its number.
  std::array<char, 2> DriveRevLetters{};
  std::uint8_t DriveRevNumber = 0;
  burnlet::HardwareId HardwareId{};
  std::uint8_t PackedMode = kPackedModeRaw;
};

}  // namespace burnlet
