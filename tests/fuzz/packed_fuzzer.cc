// Fuzz target for the packed container and its decoder: arbitrary bytes
// placed in a slot of exactly the slot's size, both entries selected and
// decoded into an image of exactly the decoded image's size, so that any
// read or write outside them is caught by the sanitizers.
//
// The input lies at the start of the slot (where the first entry's header
// and data are) and again at its end, so that a second entry placed near the
// slot's end by the first entry's packed size also reads fuzzed bytes up to
// the slot's last byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "image/firmware.h"
#include "image/packed_container.h"
#include "image/packed_decoder.h"

namespace {

// Kept between inputs: allocating and clearing 4 MiB per input would cost
// more than most decodes. The decoder never reads the decoded image.
std::vector<std::uint8_t>& Slot() {
  static std::vector<std::uint8_t> slot(burnlet::kImageSlotSize, 0);
  return slot;
}

void SelectAndDecode(std::span<const std::uint8_t> slot,
                     burnlet::PackedDecoder& decoder) {
  static std::vector<std::uint8_t> decoded(burnlet::kDecodedImageSize);
  std::ostream discard(nullptr);
  burnlet::PackedSelection selection;
  const burnlet::HardwareId id = {slot[14], slot[16], slot[18]};
  for (int which = 1; which <= 2; ++which) {
    burnlet::SelectPackedEntry(slot, selection,
                               static_cast<std::uint8_t>(which), id);
    burnlet::PackedRevisionNumber(slot, selection);
    decoder.DecodePackedImage(slot, selection, decoded, discard, discard);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<std::uint8_t>& slot = Slot();
  const std::size_t n = std::min(size, slot.size() / 2);
  const auto tail = slot.end() - static_cast<std::ptrdiff_t>(n);
  if (n > 0) {
    std::copy_n(data, n, slot.begin());
    std::copy_n(data + size - n, n, tail);
  }
  burnlet::PackedDecoder decoder;
  SelectAndDecode(slot, decoder);
  std::fill_n(slot.begin(), n, std::uint8_t{0});
  std::fill(tail, slot.end(), std::uint8_t{0});
  return 0;
}
