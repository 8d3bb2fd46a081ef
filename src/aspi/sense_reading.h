// The one reading of a request's sense bytes that every step uses: the
// sense key with the flag bits beside it, the additional sense code and its
// qualifier, and whether the bytes came with the request just sent or are
// an earlier request's, left in the sense area. The layer is asked for
// fixed-format sense (its first 14 bytes), so the fields are read at their
// fixed-format places.
#pragma once

#include <array>
#include <cstdint>

#include "aspi/aspi_request.h"

namespace burnlet {

inline constexpr std::uint8_t kSenseKeyNotReady = 0x02;
inline constexpr std::uint8_t kSenseKeyUnitAttention = 0x06;
inline constexpr std::uint8_t kAscMediumNotPresent = 0x3A;

struct SenseReading {
  // The bytes came with the last request; otherwise they repeat an earlier
  // request's and say nothing about this one.
  bool fromLastRequest = false;
  // Byte 2: the key in its low four bits; the filemark, end-of-medium and
  // incorrect-length bits (and a reserved one) in its high four.
  std::uint8_t key = 0;
  std::uint8_t flags = 0;
  std::uint8_t asc = 0;   // byte 12
  std::uint8_t ascq = 0;  // byte 13
};

constexpr SenseReading ReadSense(
    const std::array<std::uint8_t, kSenseLength>& bytes, bool fromLastRequest) {
  return SenseReading{
      .fromLastRequest = fromLastRequest,
      .key = static_cast<std::uint8_t>(bytes[2] & 0x0F),
      .flags = static_cast<std::uint8_t>(bytes[2] & 0xF0),
      .asc = bytes[12],
      .ascq = bytes[13],
  };
}

}  // namespace burnlet
