// Packing, listing and unpacking, on top of the encoder, the layout writer
// and the program's own container and decoder.
#include "packer.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "container_writer.h"
#include "image/firmware.h"
#include "image/packed_decoder.h"

namespace burnlet::pack {
namespace {

bool HeaderFits(std::span<const std::uint8_t> slot, std::uint64_t offset) {
  // The offset is tested against the size first, so slot.size() - offset cannot wrap for an offset
  // beyond the slot.
  return offset <= slot.size() && slot.size() - offset >= kEntryHeaderSize;
}

// Selects entry which (1 or 2) as a drive with that entry's own id would.
bool SelectOwn(std::span<const std::uint8_t> slot, std::uint8_t which,
               PackedSelection& selection) {
  // This call is run for its side effect: selecting entry 1 fills selection.nextEntryOffset, which
  // locates entry 2's header. Its result is ignored.
  SelectPackedEntry(slot, selection, 1, HardwareId{});
  const std::uint64_t offset = which == 1 ? 0 : selection.nextEntryOffset;
  // A header that would run past the slot gives a default id.
  const HardwareId id =
      HeaderFits(slot, offset) ? PackedEntryId(slot, offset) : HardwareId{};
  return SelectPackedEntry(slot, selection, which, id);
}

}  // namespace

std::vector<std::uint8_t> PackImages(std::span<const RawEntry> entries,
                                     const EncoderOptions& options) {
  std::vector<PackedEntryInput> inputs;
  for (const RawEntry& raw : entries) {
    PackedEntryInput entry;
    entry.id = raw.id;
    entry.digits = raw.digits;
    entry.decodedSize = static_cast<std::uint32_t>(raw.image.size());
    entry.stream = EncodeStream(raw.image, options);
    inputs.push_back(std::move(entry));
  }
  return LayOutPackedImage(inputs);
}

std::vector<EntryInfo> ListEntries(std::span<const std::uint8_t> slot) {
  std::vector<EntryInfo> entries;
  PackedSelection selection;
  for (std::uint8_t which = 1; which <= 2; ++which) {
    // Entry 2's offset comes from the selection left by the previous iteration's SelectOwn on
    // entry 1.
    const std::uint64_t offset = which == 1 ? 0 : selection.nextEntryOffset;
    // Entry 1 is always listed, even when it does not select; entry 2 is listed only when present.
    if (which == 2 && !PackedEntryPresent(slot, offset)) break;
    EntryInfo info;
    info.which = which;
    info.offset = offset;
    if (HeaderFits(slot, offset)) info.id = PackedEntryId(slot, offset);
    // The sizes below are read from the selection whether or not the entry was selectable.
    info.selectable = SelectOwn(slot, which, selection);
    info.decodedSize = selection.decodedSize;
    info.packedSize = selection.remainingPacked;
    info.revisionNumber = PackedRevisionNumber(slot, selection);
    entries.push_back(info);
  }
  return entries;
}

Unpacked UnpackEntry(std::span<const std::uint8_t> slot, std::uint8_t which) {
  Unpacked result;
  PackedSelection selection;
  SelectOwn(slot, which, selection);
  std::vector<std::uint8_t> decoded(kDecodedImageSize, 0);
  std::ostringstream faults;
  std::ostringstream progress;
  PackedDecoder decoder;
  result.decoded =
      decoder.DecodePackedImage(slot, selection, decoded, faults, progress);
  result.faults = faults.str();
  // The checksum rule is applied to the full kDecodedImageSize buffer, before it is cut to the
  // entry's decoded size.
  result.checksumOk = result.decoded && ImageChecksumRule(decoded);
  if (result.decoded) {
    decoded.resize(selection.decodedSize);
    result.image = std::move(decoded);
  }
  return result;
}

}  // namespace burnlet::pack
