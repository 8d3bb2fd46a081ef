// Firmware as a build lays it down, for the report's tests: the demo image
// in a slot, the default descriptor, and the marker, slot and descriptor back
// to back as a program file holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "demo_image.h"
#include "descriptor_values.h"
#include "image/firmware.h"

namespace burnlet::demo::testing {

inline std::vector<std::uint8_t> DemoSlot() {
  auto slot = MakeDemoImage(kMainImageSize);
  slot.resize(kImageSlotSize, 0);
  return slot;
}

// The marker, the slot and the descriptor of the given values.
inline std::vector<std::uint8_t> Blob(const std::vector<std::uint8_t>& slot,
                                      const DescriptorValues& values = {}) {
  std::vector<std::uint8_t> blob(kImageMarker.begin(), kImageMarker.end());
  blob.insert(blob.end(), slot.begin(), slot.end());
  const auto descriptor = EncodeDescriptor(values);
  blob.insert(blob.end(), descriptor.begin(), descriptor.end());
  return blob;
}

}  // namespace burnlet::demo::testing
