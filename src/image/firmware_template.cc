// The empty template's recognition.
#include "image/firmware_template.h"

#include <algorithm>

namespace burnlet {

// The descriptor is tested first, so the 2 MiB slot is scanned only when all 32 descriptor bytes
// are zero.
bool IsFirmwareTemplate(DescriptorView descriptor, ImageSlotView slot) {
  const auto zero = [](std::uint8_t b) { return b == 0; };
  return std::all_of(descriptor.begin(), descriptor.end(), zero) &&
         std::all_of(slot.begin(), slot.end(), zero);
}

}  // namespace burnlet
