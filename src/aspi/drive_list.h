// The CD/DVD devices found on the ASPI layer and the drive every command
// addresses.
#pragma once

#include <array>
#include <cstdint>

namespace burnlet {

inline constexpr std::size_t kDriveTableSize = 8;

struct DriveList {
  // Each entry is (host adapter number * 256) + target ID.
  std::array<std::uint32_t, kDriveTableSize> DriveTable{};
  std::uint8_t DriveCount = 0;
  std::uint8_t CurrentDrive = 0;
  std::uint8_t TargetsPerAdapter = 0;
};

}  // namespace burnlet
