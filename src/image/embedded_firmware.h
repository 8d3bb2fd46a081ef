// The firmware this program file carries: the marker, the 2 MiB image slot
// and the 32-byte descriptor, back to back in read-only data, in that order.
// The build step checks and writes them (see tools/firmware); only the
// program's entry reads these symbols, to hand the core spans of them.
#pragma once

#include <cstdint>

#include "image/firmware.h"

extern "C" {
extern const std::uint8_t burnlet_image_marker[6];
extern const std::uint8_t burnlet_image_slot[burnlet::kImageSlotSize];
extern const std::uint8_t burnlet_firmware_descriptor[burnlet::kDescriptorSize];
}

namespace burnlet {

inline ImageSlotView EmbeddedImageSlot() {
  return ImageSlotView(burnlet_image_slot);
}

inline DescriptorView EmbeddedDescriptor() {
  return DescriptorView(burnlet_firmware_descriptor);
}

}  // namespace burnlet
