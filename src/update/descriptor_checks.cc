// Refusal of descriptors the update could not carry out safely.
#include "update/descriptor_checks.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "common/texts.h"

namespace burnlet {

namespace {

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX",
                static_cast<unsigned long long>(value));
  return text;
}

std::optional<std::string> RegionProblem(std::uint32_t start,
                                         std::uint32_t length,
                                         std::uint32_t blockSize) {
  const std::uint64_t end = UploadEnd(start, length, blockSize);
  if (end <= kImageSlotSize) return std::nullopt;
  return Join({texts::kRegionOutsideSlot, Hex(start), "-", Hex(end),
               texts::kRegionOutsideSlotEnd});
}

}  // namespace

bool HasSecondRegion(std::uint8_t commitMode) {
  switch (commitMode) {
    case 1:
    case 4:
    case 5:
    case 9:
    case 12:
      return true;
    default:
      return false;
  }
}

std::uint64_t UploadEnd(std::uint32_t start, std::uint32_t length,
                        std::uint32_t blockSize) {
  return std::uint64_t{start} + std::uint64_t{length / blockSize} * blockSize;
}

std::optional<std::string> DescriptorProblem(
    const FirmwareDescriptor& descriptor) {
  const ModelFamily family = FamilyOf(descriptor.ModelName());
  if (family == ModelFamily::None) {
    return Join({texts::kUnknownModel, descriptor.ModelName(),
                 texts::kUnknownModelEnd});
  }
  const std::uint32_t blockSize = descriptor.BlockSize();
  if (blockSize == 0 || blockSize > kMaxBlockSize) {
    return Join(
        {texts::kBadBlockSize, Hex(blockSize), texts::kBadBlockSizeEnd});
  }
  const std::uint32_t start = descriptor.ImageStart();
  if (family != ModelFamily::C) {
    return RegionProblem(start, descriptor.ImageLength(), blockSize);
  }
  if (HasSecondRegion(descriptor.CommitMode())) {
    if (descriptor.ImageLength() <= kSecondRegionStart) {
      return Join({texts::kSecondRegionEmpty, Hex(descriptor.ImageLength()),
                   texts::kSecondRegionEmptyEnd});
    }
    if (auto problem = RegionProblem(
            kSecondRegionStart, descriptor.ImageLength() - kSecondRegionStart,
            blockSize)) {
      return problem;
    }
  }
  return RegionProblem(start, kMainRegionLength, blockSize);
}

}  // namespace burnlet
