// The descriptor values a builder gives (as build options), their checks
// before they are packed into the descriptor's fixed-width fields, and the
// packing itself: big-endian numbers at the descriptor's offsets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/firmware.h"

namespace burnlet {

// Wider than the fields, so that a value too large for its field is seen and
// refused instead of being cut short. Defaults are the default build's.
struct DescriptorValues {
  std::uint64_t skipBrandCheck = 0;
  std::uint64_t commitMode = 0;
  std::string modelName = "PRB-644";
  std::string revision = "TA34";
  std::uint64_t imageStart = 0;
  std::uint64_t imageLength = kMainImageSize;
  std::uint64_t blockSize = 0x8000;
  std::uint64_t reserved25 = 0;  // the 4-byte reserved number at offset 25
  std::uint64_t reserved29 = 0;  // the reserved byte at offset 29
  std::uint64_t timeoutSeconds = 60;
};

// The refusal for values that cannot make a descriptor: a model of no
// family, a BlockSize out of range, a number too large for its field, a
// revision that is not two letters and two digits.
std::optional<std::string> CheckDescriptorValues(const DescriptorValues& v);

// The largest value the named number field (such as "TimeoutSeconds")
// holds; 0 for a name that is not one of them.
std::uint64_t NumberFieldLimit(std::string_view fieldName);

// The 32 descriptor bytes. The values must have passed the check.
std::array<std::uint8_t, kDescriptorSize> EncodeDescriptor(
    const DescriptorValues& v);

}  // namespace burnlet
