// The firmware checks shared by the build step and the program's start-up.
#include "image/firmware_check.h"

#include <algorithm>

#include "common/big_endian.h"
#include "common/refusal_texts.h"
#include "image/packed_check.h"

namespace burnlet {
namespace {

std::uint64_t WholeBlocks(std::uint64_t length, std::uint64_t blockSize) {
  return length / blockSize;
}

// Families A and B: at least one whole block, and the last one inside the
// slot.
std::optional<std::string> CheckPlainRegion(const FirmwareDescriptor& d) {
  if (WholeBlocks(d.ImageLength(), d.BlockSize()) == 0) {
    return FillIn(texts::kRefuseNoWholeBlock,
                  {HexNumber(d.ImageLength()), HexNumber(d.BlockSize())});
  }
  const std::uint64_t end = UploadedRegions(d).front().end;
  if (end > kImageSlotSize) {
    return FillIn(texts::kRefuseRegionPastSlot,
                  {HexNumber(d.ImageStart()), HexNumber(d.ImageLength()),
                   HexNumber(d.BlockSize()), HexNumber(end)});
  }
  return std::nullopt;
}

// Family C: the second region (when CommitMode selects it) must exist, hold
// a whole block and end inside the slot. The main region always fits: it
// starts at ImageStart, a 16-bit number, and 0xFFFF + 0x1A0000 is below the
// end of the slot.
static_assert(0xFFFF + kMainImageSize <= kImageSlotSize);

std::optional<std::string> CheckSecondRegion(const FirmwareDescriptor& d) {
  if (!SelectsSecondRegion(d.CommitMode())) return std::nullopt;
  const std::uint64_t length = d.ImageLength();
  if (length <= kSecondRegionStart) {
    return FillIn(texts::kRefuseSecondRegionShort,
                  {HexNumber(length), std::to_string(d.CommitMode())});
  }
  if (WholeBlocks(length - kSecondRegionStart, d.BlockSize()) == 0) {
    return FillIn(texts::kRefuseSecondRegionNoBlock,
                  {HexNumber(length), HexNumber(d.BlockSize()),
                   HexNumber(kSecondRegionStart + d.BlockSize())});
  }
  if (length > kImageSlotSize) {
    return FillIn(texts::kRefuseSecondRegionPastSlot, {HexNumber(length)});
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

// The regions as the descriptor gives them, before only whole blocks of
// them are taken.
std::vector<ImageRegion> DeclaredRegions(const FirmwareDescriptor& d) {
  const std::uint64_t start = d.ImageStart();
  switch (FamilyOf(d.ModelName())) {
    case ModelFamily::A:
    case ModelFamily::B:
      return {{start, start + d.ImageLength()}};
    case ModelFamily::C:
      if (SelectsSecondRegion(d.CommitMode())) {
        return {{kSecondRegionStart, d.ImageLength()},
                {start, start + kMainImageSize}};
      }
      return {{start, start + kMainImageSize}};
    case ModelFamily::None:
      break;
  }
  return {};
}

std::uint64_t WholeBlocksEnd(const ImageRegion& region,
                             std::uint64_t blockSize) {
  const std::uint64_t length = region.end - region.begin;
  return region.begin + WholeBlocks(length, blockSize) * blockSize;
}

// Family C's second region, [0x1B0000, ImageLength), when CommitMode selects
// it. It lies past the image the checksum protects, and the descriptor says
// exactly where it ends: every byte of it is meant for the drive.
bool IsSecondRegion(const FirmwareDescriptor& d, const ImageRegion& region) {
  return FamilyOf(d.ModelName()) == ModelFamily::C &&
         SelectsSecondRegion(d.CommitMode()) &&
         region.begin == kSecondRegionStart;
}

std::optional<std::string> CheckTimeout(FirmwareDescriptor& d) {
  d.ConvertTimeout();
  if (d.TimeoutSeconds() == 0) return std::string(texts::kRefuseTimeout);
  return std::nullopt;
}

// Family C checks two image bytes against its reference byte before it
// uploads; nothing changes the result afterwards, so it is settled here.
std::optional<std::string> CheckReferenceBytes(const FirmwareDescriptor& d,
                                               ImageSlotView slot) {
  struct Check {
    bool applies;
    std::size_t offset;
    std::string_view error;
  };
  const Check checks[] = {
      {SelectsSecondRegion(d.CommitMode()), kSecondRegionReferenceOffset,
       "978"},
      {true, kMainRegionReferenceOffset, "979"},
  };
  for (const Check& check : checks) {
    if (!check.applies || slot[check.offset] == kFamilyCReferenceByte) continue;
    return FillIn(
        texts::kRefuseReferenceByte,
        {HexNumber(check.offset), HexNumber(slot[check.offset]), check.error});
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckWholeBlocks(const FirmwareDescriptor& d,
                                            std::uint64_t imageEnd) {
  for (const ImageRegion& region : DeclaredRegions(d)) {
    const std::uint64_t sent = WholeBlocksEnd(region, d.BlockSize());
    const std::uint64_t held =
        IsSecondRegion(d, region) ? region.end : std::min(region.end, imageEnd);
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

std::vector<ImageRegion> UploadedRegions(const FirmwareDescriptor& d) {
  if (d.BlockSize() == 0) return {};
  std::vector<ImageRegion> regions = DeclaredRegions(d);
  for (ImageRegion& region : regions) {
    region.end = std::max(region.begin, WholeBlocksEnd(region, d.BlockSize()));
  }
  return regions;
}

std::optional<std::string> CheckFirmware(DescriptorView descriptor,
                                         ImageSlotView slot) {
  FirmwareDescriptor d(descriptor);
  d.ConvertImageNumbers();
  const ModelFamily family = FamilyOf(d.ModelName());
  if (family == ModelFamily::None) {
    return FillIn(texts::kRefuseModel, {d.ModelName()});
  }
  if (auto refusal = CheckBlockSize(d.BlockSize())) return refusal;
  if (auto refusal = CheckTimeout(d)) return refusal;
  auto refusal =
      family == ModelFamily::C ? CheckSecondRegion(d) : CheckPlainRegion(d);
  if (refusal) return refusal;
  // The whole blocks must reach every byte of the image the checksum
  // protects; a remainder past it is left out harmlessly.
  if (auto partial = CheckWholeBlocks(d, kMainImageSize)) return partial;
  if (HasPackedSignature(slot)) {
    // Only family B unpacks. The raw checksum applies to the unpacked
    // images, so each entry is unpacked and checked.
    if (family != ModelFamily::B) {
      return FillIn(texts::kRefusePackedFamily, {d.ModelName()});
    }
    return CheckPackedEntries(d, slot);
  }
  if (family == ModelFamily::C) {
    if (auto reference = CheckReferenceBytes(d, slot)) return reference;
  }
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
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + digits;
}

}  // namespace burnlet
