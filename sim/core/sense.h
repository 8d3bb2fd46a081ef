// Fixed-format sense data as the simulated drives report it on a check
// condition: response code 0x70, sense key in byte 2, additional sense code
// and qualifier in bytes 12 and 13.
#pragma once

#include <cstdint>
#include <vector>

namespace burnlet::sim {

inline constexpr std::uint8_t kSenseNotReady = 0x02;
inline constexpr std::uint8_t kSenseIllegalRequest = 0x05;
inline constexpr std::uint8_t kSenseUnitAttention = 0x06;
inline constexpr std::uint8_t kSenseHardwareError = 0x04;

inline constexpr std::uint8_t kAscInvalidOpcode = 0x20;
inline constexpr std::uint8_t kAscOutOfRange = 0x21;
inline constexpr std::uint8_t kAscInvalidField = 0x24;
inline constexpr std::uint8_t kAscPowerOnReset = 0x29;
inline constexpr std::uint8_t kAscMediumNotPresent = 0x3A;

// byte2 is the whole byte 2: the sense key in its low four bits, flag bits
// in its high four.
inline std::vector<std::uint8_t> FixedSense(std::uint8_t byte2,
                                            std::uint8_t asc,
                                            std::uint8_t ascq = 0) {
  std::vector<std::uint8_t> sense(18, 0);
  sense[0] = 0x70;
  sense[2] = byte2;
  sense[7] = 10;  // additional sense length: bytes 8 to 17
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

}  // namespace burnlet::sim
