// Packed slot checks: each entry present is selected with its own id and
// unpacked with the program's decoder into a fresh image, which must then
// pass the checksum rule.
#include "image/packed_check.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/big_endian.h"
#include "common/refusal_texts.h"
#include "image/firmware_check.h"
#include "image/packed_container.h"
#include "image/packed_decoder.h"
#include "image/packed_entry_header.h"

namespace burnlet {
namespace {

namespace header = packed_header;

std::uint64_t CheckedEnd(const FirmwareDescriptor& descriptor) {
  std::uint64_t end = kChecksumRange;
  for (const ImageRegion& region : UploadedRegions(descriptor)) {
    end = std::max(end, region.end);
  }
  return end;
}

// Why the entry does not unpack: a stream that does not fit its data, or
// the decoder's fault text without its line breaks and full stop.
std::string StreamFault(DecodeFault fault, const std::string& faultText) {
  if (fault == DecodeFault::PastPackedData) {
    return std::string(texts::kPackedStreamPastData);
  }
  if (fault == DecodeFault::UnreadPackedData) {
    return std::string(texts::kPackedStreamUnread);
  }
  const auto first = faultText.find_first_not_of('\n');
  if (first == std::string::npos) {
    return std::string(texts::kPackedStreamCountFault);
  }
  const auto last = faultText.find_last_not_of("\n.");
  return faultText.substr(first, last - first + 1);
}

// The entry's header fields, read where the header lies inside the slot.
std::optional<PackedEntryExtent> ExtentAt(ImageSlotView slot,
                                          std::uint8_t which,
                                          std::uint64_t offset) {
  if (offset + header::kSize > slot.size()) return std::nullopt;
  const std::size_t at = static_cast<std::size_t>(offset);
  PackedEntryExtent extent;
  extent.which = which;
  extent.offset = offset;
  extent.packedSize = ReadBigEndian32(slot, at + header::kPackedSize);
  extent.decodedSize = ReadBigEndian32(slot, at + header::kDecodedSize);
  extent.dataOffset = offset + header::kSize;
  extent.end = extent.dataOffset + extent.packedSize;
  return extent;
}

// The layout of the entry at offset, before anything is decoded.
std::optional<std::string> CheckEntryLayout(ImageSlotView slot,
                                            std::uint8_t which,
                                            std::uint64_t offset,
                                            std::uint64_t checkedEnd) {
  const std::string name = std::to_string(which);
  const auto extent = ExtentAt(slot, which, offset);
  if (!extent) {
    return FillIn(texts::kRefusePackedHeaderPastSlot,
                  {name, HexNumber(offset)});
  }
  if (extent->end > slot.size()) {
    return FillIn(
        texts::kRefusePackedDataPastSlot,
        {name, HexNumber(extent->packedSize), HexNumber(extent->dataOffset)});
  }
  if (extent->decodedSize < checkedEnd) {
    return FillIn(
        texts::kRefusePackedTooSmall,
        {name, HexNumber(extent->decodedSize), HexNumber(checkedEnd)});
  }
  if (std::uint64_t{extent->decodedSize} + kLongestOvershoot >
      kDecodedImageSize) {
    return FillIn(texts::kRefusePackedTooLarge,
                  {name, HexNumber(extent->decodedSize)});
  }
  return std::nullopt;
}

// Selects the entry at offset with its own id, as a drive with that id
// would have it selected. False when it cannot be: its revision digits lie
// past the slot.
bool SelectOwnEntry(ImageSlotView slot, std::uint8_t which,
                    std::uint64_t offset, PackedSelection& selection) {
  selection.nextEntryOffset = static_cast<std::uint32_t>(offset);
  return SelectPackedEntry(slot, selection, which, PackedEntryId(slot, offset));
}

// Where the entry lies, before anything is decoded.
std::optional<std::string> CheckEntryPlace(ImageSlotView slot,
                                           std::uint8_t which,
                                           std::uint64_t offset,
                                           std::uint64_t checkedEnd,
                                           PackedSelection& selection) {
  if (auto refusal = CheckEntryLayout(slot, which, offset, checkedEnd)) {
    return refusal;
  }
  if (!SelectOwnEntry(slot, which, offset, selection)) {
    return FillIn(texts::kRefusePackedDigitsPastSlot, {std::to_string(which)});
  }
  return std::nullopt;
}

// What the entry unpacks to.
std::optional<std::string> CheckEntryImage(ImageSlotView slot,
                                           std::uint8_t which,
                                           std::uint64_t offset,
                                           std::vector<std::uint8_t>& decoded) {
  const std::string name = std::to_string(which);
  PackedSelection selection;
  SelectOwnEntry(slot, which, offset, selection);
  std::ostringstream faults;
  std::ostringstream progress;
  std::fill(decoded.begin(), decoded.end(), std::uint8_t{0});
  PackedDecoder decoder;
  if (!decoder.DecodePackedImage(slot, selection, decoded, faults, progress)) {
    return FillIn(texts::kRefusePackedStream,
                  {name, StreamFault(decoder.LastFault(), faults.str())});
  }
  if (!ImageChecksumRule(decoded)) {
    return FillIn(texts::kRefusePackedChecksum,
                  {name, HexNumber(ImageChecksumSum(decoded))});
  }
  return std::nullopt;
}

}  // namespace

std::vector<PackedEntryExtent> PackedEntryExtents(ImageSlotView slot) {
  std::vector<PackedEntryExtent> extents;
  const auto first = ExtentAt(slot, 1, 0);
  if (!first) return extents;
  extents.push_back(*first);
  const std::uint64_t second = header::kSize + first->packedSize;
  if (!PackedEntryPresent(slot, second)) return extents;
  if (const auto extent = ExtentAt(slot, 2, second)) extents.push_back(*extent);
  return extents;
}

std::optional<std::string> CheckPackedEntries(
    const FirmwareDescriptor& descriptor, ImageSlotView slot) {
  const std::uint64_t checkedEnd = CheckedEnd(descriptor);
  // Where both entries lie is checked before either is unpacked, so that an
  // entry that is no entry at all is named as such.
  PackedSelection selection;
  if (auto refusal = CheckEntryPlace(slot, 1, 0, checkedEnd, selection)) {
    return refusal;
  }
  std::vector<std::uint64_t> offsets = {0};
  const std::uint64_t second = selection.nextEntryOffset;
  if (PackedEntryPresent(slot, second)) {
    if (auto refusal =
            CheckEntryPlace(slot, 2, second, checkedEnd, selection)) {
      return refusal;
    }
    offsets.push_back(second);
  }
  std::vector<std::uint8_t> decoded(kDecodedImageSize);
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const auto which = static_cast<std::uint8_t>(k + 1);
    if (auto refusal = CheckEntryImage(slot, which, offsets[k], decoded)) {
      return refusal;
    }
  }
  return std::nullopt;
}

}  // namespace burnlet
