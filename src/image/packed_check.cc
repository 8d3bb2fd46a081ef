// Packed slot checks: each entry present is selected with its own id and
// unpacked with the program's decoder into a fresh image, which must then
// pass the checksum rule.
#include "image/packed_check.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/big_endian.h"
#include "common/texts.h"
#include "image/firmware_check.h"
#include "image/packed_container.h"
#include "image/packed_decoder.h"

namespace burnlet {
namespace {

constexpr std::uint64_t kHeaderSize = 48;

std::uint64_t CheckedEnd(const FirmwareDescriptor& descriptor) {
  std::uint64_t end = kChecksumRange;
  for (const ImageRegion& region : UploadedRegions(descriptor)) {
    end = std::max(end, region.end);
  }
  return end;
}

bool SecondEntryPresent(ImageSlotView slot, std::uint64_t offset) {
  if (offset >= slot.size()) return false;
  const auto from = slot.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto to =
      slot.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(
                         offset + kHeaderSize, slot.size()));
  return std::any_of(from, to, [](std::uint8_t b) { return b != 0; });
}

// The decoder's fault text without its line breaks and full stop.
std::string StreamFault(const std::string& faultText) {
  const auto first = faultText.find_first_not_of('\n');
  if (first == std::string::npos) {
    return std::string(texts::kPackedStreamCountFault);
  }
  const auto last = faultText.find_last_not_of("\n.");
  return faultText.substr(first, last - first + 1);
}

// The layout of the entry at offset, before anything is decoded.
std::optional<std::string> CheckEntryLayout(ImageSlotView slot,
                                            const std::string& name,
                                            std::uint64_t offset,
                                            std::uint64_t checkedEnd) {
  if (offset + kHeaderSize > slot.size()) {
    return FillIn(texts::kRefusePackedHeaderPastSlot,
                  {name, HexNumber(offset)});
  }
  const std::size_t at = static_cast<std::size_t>(offset);
  const std::uint32_t packedSize = ReadBigEndian32(slot, at + 26);
  if (offset + kHeaderSize + packedSize > slot.size()) {
    return FillIn(
        texts::kRefusePackedDataPastSlot,
        {name, HexNumber(packedSize), HexNumber(offset + kHeaderSize)});
  }
  const std::uint32_t decodedSize = ReadBigEndian32(slot, at + 20);
  if (decodedSize < checkedEnd) {
    return FillIn(texts::kRefusePackedTooSmall,
                  {name, HexNumber(decodedSize), HexNumber(checkedEnd)});
  }
  if (std::uint64_t{decodedSize} + kLongestOvershoot > kDecodedImageSize) {
    return FillIn(texts::kRefusePackedTooLarge, {name, HexNumber(decodedSize)});
  }
  return std::nullopt;
}

std::optional<std::string> CheckEntry(ImageSlotView slot, std::uint8_t which,
                                      std::uint64_t offset,
                                      std::uint64_t checkedEnd,
                                      PackedSelection& selection,
                                      std::vector<std::uint8_t>& decoded) {
  const std::string name = std::to_string(which);
  if (auto refusal = CheckEntryLayout(slot, name, offset, checkedEnd)) {
    return refusal;
  }
  const std::size_t at = static_cast<std::size_t>(offset);
  const HardwareId ownId = {slot[at + 14], slot[at + 16], slot[at + 18]};
  if (!SelectPackedEntry(slot, selection, which, ownId)) {
    return FillIn(texts::kRefusePackedDigitsPastSlot, {name});
  }
  std::ostringstream faults;
  std::ostringstream progress;
  std::fill(decoded.begin(), decoded.end(), std::uint8_t{0});
  PackedDecoder decoder;
  if (!decoder.DecodePackedImage(slot, selection, decoded, faults, progress)) {
    return FillIn(texts::kRefusePackedStream,
                  {name, StreamFault(faults.str())});
  }
  if (!ImageChecksumRule(decoded)) {
    return FillIn(texts::kRefusePackedChecksum,
                  {name, HexNumber(ImageChecksumSum(decoded))});
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckPackedEntries(
    const FirmwareDescriptor& descriptor, ImageSlotView slot) {
  const std::uint64_t checkedEnd = CheckedEnd(descriptor);
  std::vector<std::uint8_t> decoded(kDecodedImageSize);
  PackedSelection selection;
  if (auto refusal = CheckEntry(slot, 1, 0, checkedEnd, selection, decoded)) {
    return refusal;
  }
  const std::uint64_t second = selection.nextEntryOffset;
  if (!SecondEntryPresent(slot, second)) return std::nullopt;
  return CheckEntry(slot, 2, second, checkedEnd, selection, decoded);
}

}  // namespace burnlet
