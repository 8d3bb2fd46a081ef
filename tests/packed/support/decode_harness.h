// Runs the program's selection and decoder on a stream placed in a 2 MiB
// slot, and collects what the decoder wrote: its result, the decoded image,
// the fault texts and the progress marks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/packed_container.h"
#include "image/packed_decoder.h"

namespace burnlet::samples {

inline constexpr std::uint8_t kUntouched = 0xEE;

struct DecodeRun {
  bool ok = false;
  std::string out;                    // fault texts
  std::string err;                    // progress marks
  std::vector<std::uint8_t> decoded;  // 2 MiB, kUntouched where not written
};

// A slot holding the stream as its only entry (id 00 00 00).
std::vector<std::uint8_t> SlotWithStream(std::span<const std::uint8_t> stream,
                                         std::uint32_t decodedSize);

// Selects the entry (1 or 2) of the slot and decodes it.
DecodeRun DecodeEntry(std::span<const std::uint8_t> slot, std::uint8_t which,
                      PackedDecoder& decoder);
DecodeRun DecodeFirstEntry(std::span<const std::uint8_t> slot);

DecodeRun DecodeStream(std::span<const std::uint8_t> stream,
                       std::uint32_t decodedSize);

}  // namespace burnlet::samples
