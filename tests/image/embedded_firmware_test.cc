// The firmware linked into this test, as the program links it: marker, slot
// and descriptor back to back, in that order, and a build the checks accept.
#include "image/embedded_firmware.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/firmware_check.h"

namespace burnlet {
namespace {

std::uintptr_t Address(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

TEST(EmbeddedFirmware, MarkerSlotAndDescriptorLieBackToBack) {
  EXPECT_EQ(std::string(burnlet_image_marker, burnlet_image_marker + 6),
            "[[[-->");
  EXPECT_EQ(Address(burnlet_image_slot), Address(burnlet_image_marker) + 6);
  EXPECT_EQ(Address(burnlet_firmware_descriptor),
            Address(burnlet_image_slot) + kImageSlotSize);
}

TEST(EmbeddedFirmware, CarriesTheConfiguredDescriptorAndAnAcceptedImage) {
  const FirmwareDescriptor descriptor(EmbeddedDescriptor());
  EXPECT_EQ(descriptor.ModelName(), BURNLET_EXPECTED_MODEL);
  EXPECT_EQ(descriptor.RevisionText(), BURNLET_EXPECTED_REVISION);
  EXPECT_EQ(CheckFirmware(EmbeddedDescriptor(), EmbeddedImageSlot()),
            std::nullopt);
}

}  // namespace
}  // namespace burnlet
