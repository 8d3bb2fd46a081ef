// The firmware checks shared by the build step and the program's start-up.
#include "image/firmware_check.h"

#include <algorithm>

#include "common/big_endian.h"
#include "common/refusal_texts.h"
#include "image/fixed_text.h"
#include "image/packed_check.h"

namespace burnlet {
namespace {

std::uint64_t WholeBlocks(std::uint64_t length, std::uint64_t blockSize) {
  return length / blockSize;
}

// A region from ImageStart for ImageLength bytes: at least one whole block,
// and the last one inside the slot.
std::optional<std::string> CheckImageRange(const FirmwareDescriptor& d,
                                           const ImageRegion& region) {
  if (WholeBlocks(d.ImageLength(), d.BlockSize()) == 0) {
    return FillIn(texts::kRefuseNoWholeBlock,
                  {HexNumber(d.ImageLength()), HexNumber(d.BlockSize())});
  }
  const std::uint64_t end = WholeBlocksEnd(region, d.BlockSize());
  if (end > kImageSlotSize) {
    return FillIn(texts::kRefuseRegionPastSlot,
                  {HexNumber(d.ImageStart()), HexNumber(d.ImageLength()),
                   HexNumber(d.BlockSize()), HexNumber(end)});
  }
  return std::nullopt;
}

// A region of fixed length from ImageStart always fits: ImageStart is a
// 16-bit number, and 0xFFFF plus the length stays inside the slot.
constexpr bool FixedLengthsFit() {
  for (const FamilyRow& row : kFamilyTable) {
    for (const RegionPlan& plan : row.regions) {
      if (plan.shape == RegionShape::kFixedLength &&
          0xFFFF + plan.bound > kImageSlotSize) {
        return false;
      }
    }
  }
  return true;
}
static_assert(FixedLengthsFit());

// A region from a fixed start up to ImageLength must exist, hold a whole
// block and end inside the slot.
std::optional<std::string> CheckUpToImageLength(const FirmwareDescriptor& d,
                                                std::uint64_t start) {
  const std::uint64_t length = d.ImageLength();
  if (length <= start) {
    return FillIn(texts::kRefuseSecondRegionShort,
                  {HexNumber(length), std::to_string(d.CommitMode())});
  }
  if (WholeBlocks(length - start, d.BlockSize()) == 0) {
    return FillIn(texts::kRefuseSecondRegionNoBlock,
                  {HexNumber(length), HexNumber(d.BlockSize()),
                   HexNumber(start + d.BlockSize())});
  }
  if (length > kImageSlotSize) {
    return FillIn(texts::kRefuseSecondRegionPastSlot, {HexNumber(length)});
  }
  return std::nullopt;
}

std::optional<std::string> CheckRegion(const FirmwareDescriptor& d,
                                       const PlannedRegion& region) {
  switch (region.plan->shape) {
    case RegionShape::kImageRange:
      return CheckImageRange(d, region.bounds);
    case RegionShape::kFixedLength:
      return std::nullopt;
    case RegionShape::kUpToImageLength:
      return CheckUpToImageLength(d, region.plan->bound);
  }
  return std::nullopt;
}

// A raw image must carry a checksum word that makes the rule hold. The
// message gives the word that would, so a builder can see what is wrong.
std::optional<std::string> CheckRawChecksum(ImageSlotView slot) {
  const std::uint16_t sum = ImageChecksumSum(slot);
  if (sum == 0) return std::nullopt;
  const std::uint16_t word = ReadBigEndian16(slot, kChecksumWordOffset);
  return FillIn(texts::kRefuseChecksum, {HexNumber(sum), HexNumber(word),
                                         HexNumber(FittingChecksumWord(slot))});
}

std::optional<std::string> CheckTimeout(FirmwareDescriptor& d) {
  d.ConvertTimeout();
  if (d.TimeoutSeconds() == 0) return std::string(texts::kRefuseTimeout);
  return std::nullopt;
}

// The update checks image bytes against its reference byte before it
// uploads; nothing changes the result afterwards, so it is settled here.
std::optional<std::string> CheckReferenceBytes(
    const std::vector<PlannedRegion>& regions, ImageSlotView slot) {
  for (const PlannedRegion& region : regions) {
    const auto& check = region.plan->reference;
    if (!check || slot[check->offset] == kReferenceByte) continue;
    return FillIn(texts::kRefuseReferenceByte,
                  {HexNumber(check->offset), HexNumber(slot[check->offset]),
                   check->errorNumber});
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckWholeBlocks(const FirmwareDescriptor& d,
                                            std::uint64_t imageEnd) {
  for (const PlannedRegion& declared : DeclaredRegions(d)) {
    const ImageRegion& region = declared.bounds;
    const std::uint64_t sent = WholeBlocksEnd(region, d.BlockSize());
    const bool everyByte =
        declared.plan->shape == RegionShape::kUpToImageLength;
    const std::uint64_t held =
        everyByte ? region.end : std::min(region.end, imageEnd);
    if (sent >= held) continue;
    return FillIn(texts::kRefusePartialBlock,
                  {HexNumber(d.BlockSize()), HexNumber(region.begin),
                   HexNumber(region.end), HexNumber(sent), HexNumber(held)});
  }
  return std::nullopt;
}

std::optional<std::string> CheckBlockSize(std::uint64_t blockSize) {
  if (blockSize == 0 || blockSize > kMaxBlockSize) {
    return FillIn(texts::kRefuseBlockSize, {HexNumber(blockSize)});
  }
  return std::nullopt;
}

std::optional<std::string> CheckFirmware(DescriptorView descriptor,
                                         ImageSlotView slot) {
  FirmwareDescriptor d(descriptor);
  d.ConvertImageNumbers();
  const FamilyRow* family = FamilyRowOf(d.ModelName());
  if (family == nullptr) return FillIn(texts::kRefuseModel, {d.ModelName()});
  if (auto refusal = CheckBlockSize(d.BlockSize())) return refusal;
  if (auto refusal = CheckTimeout(d)) return refusal;
  const std::vector<PlannedRegion> regions = DeclaredRegions(d);
  for (const PlannedRegion& region : regions) {
    if (auto refusal = CheckRegion(d, region)) return refusal;
  }
  // The whole blocks must reach every byte of the image the checksum
  // protects; a remainder past it is left out harmlessly.
  if (auto partial = CheckWholeBlocks(d, kMainImageSize)) return partial;
  if (HasPackedSignature(slot)) {
    // Only a family that unpacks may carry a packed image. The raw checksum
    // applies to the unpacked images, so each entry is unpacked and checked.
    if (!family->unpacks) {
      return FillIn(texts::kRefusePackedFamily, {d.ModelName()});
    }
    return CheckPackedEntries(d, slot);
  }
  if (auto reference = CheckReferenceBytes(regions, slot)) return reference;
  return CheckRawChecksum(slot);
}

std::string FillIn(std::string_view text,
                   std::initializer_list<std::string_view> values) {
  constexpr std::string_view kPlaceholder = "{}";
  std::string result;
  auto value = values.begin();
  std::size_t from = 0;
  for (std::size_t at = text.find(kPlaceholder); at != std::string_view::npos;
       at = text.find(kPlaceholder, from)) {
    result.append(text.substr(from, at - from));
    if (value != values.end()) result.append(*value++);
    from = at + kPlaceholder.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string HexNumber(std::uint64_t value) {
  return std::string(HexText(value).View());
}

}  // namespace burnlet
