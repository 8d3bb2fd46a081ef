// The scan for the carried firmware's slots in a program file.
#include "firmware_slots.h"

#include <algorithm>

#include "image/firmware.h"
#include "image/firmware_check.h"
#include "image/firmware_template.h"

namespace burnlet {

SlotScan FindFirmwareSlots(std::span<const std::uint8_t> file,
                           TemplateSlots templates) {
  constexpr std::size_t kCarried =
      kImageMarker.size() + kImageSlotSize + kDescriptorSize;
  const auto sameByte = [](std::uint8_t b, char c) {
    return b == static_cast<std::uint8_t>(c);
  };
  SlotScan scan;
  // Each pass resumes the search one byte past the last hit, so overlapping copies of the marker
  // are each tried. The loop ends only when the search reaches the end of the file.
  for (auto at = file.begin();; ++at) {
    at = std::search(at, file.end(), kImageMarker.begin(), kImageMarker.end(),
                     sameByte);
    if (at == file.end()) return scan;
    const auto offset = static_cast<std::size_t>(at - file.begin());
    // A marker too close to the end for a whole marker, slot and descriptor is passed over
    // silently and leaves any earlier refusal as it was.
    if (file.size() - offset < kCarried) continue;
    const auto slot =
        file.subspan(offset + kImageMarker.size(), kImageSlotSize);
    const auto descriptor =
        file.subspan(offset + kImageMarker.size() + kImageSlotSize)
            .first<kDescriptorSize>();
    const ImageSlotView slotView(slot.data(), slot.size());
    // With kCount, a template is counted without running the firmware check.
    if (templates == TemplateSlots::kCount &&
        IsFirmwareTemplate(descriptor, slotView)) {
      scan.markers.push_back(offset);
      continue;
    }
    // Each failure overwrites the one before, so the refusal kept is the last in file order, even
    // when a later marker is counted.
    if (auto refusal = CheckFirmware(descriptor, slotView)) {
      scan.refusal = std::move(refusal);
      continue;
    }
    scan.markers.push_back(offset);
  }
}

}  // namespace burnlet
