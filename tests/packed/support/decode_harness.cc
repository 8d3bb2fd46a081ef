// Slot layout and decoding for the decoder tests.
#include "decode_harness.h"

#include <sstream>

#include "container_writer.h"
#include "image/firmware.h"
#include "image/packed_decoder.h"

namespace burnlet::samples {

std::vector<std::uint8_t> SlotWithStream(std::span<const std::uint8_t> stream,
                                         std::uint32_t decodedSize) {
  pack::PackedEntryInput entry;
  entry.decodedSize = decodedSize;
  entry.stream.assign(stream.begin(), stream.end());
  std::vector<std::uint8_t> slot = pack::LayOutPackedImage({&entry, 1});
  slot.resize(kImageSlotSize, 0);
  return slot;
}

DecodeRun DecodeEntry(std::span<const std::uint8_t> slot, std::uint8_t which,
                      PackedDecoder& decoder) {
  PackedSelection selection;
  SelectPackedEntry(slot, selection, 1, HardwareId{});
  if (which != 1) SelectPackedEntry(slot, selection, which, HardwareId{});
  DecodeRun run;
  run.decoded.assign(kDecodedImageSize, kUntouched);
  std::ostringstream out;
  std::ostringstream err;
  run.ok = decoder.DecodePackedImage(slot, selection, run.decoded, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

DecodeRun DecodeFirstEntry(std::span<const std::uint8_t> slot) {
  PackedDecoder decoder;
  return DecodeEntry(slot, 1, decoder);
}

DecodeRun DecodeStream(std::span<const std::uint8_t> stream,
                       std::uint32_t decodedSize) {
  return DecodeFirstEntry(SlotWithStream(stream, decodedSize));
}

}  // namespace burnlet::samples
