// Compresses a raw image into the packed stream format: LZ77 over a
// 4096-byte window, coded block by block with static Huffman codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace burnlet::pack {

struct EncoderOptions {
  // Chain links followed per position in the match search.
  unsigned searchDepth = 512;
  // Symbols per block (at most 65535); each block gets codes of its own.
  std::size_t blockSymbols = 16384;
  // Cheapest-path parses after the lazy one (0: the lazy parse alone).
  unsigned optimalPasses = 1;
};

std::vector<std::uint8_t> EncodeStream(std::span<const std::uint8_t> input,
                                       const EncoderOptions& options = {});

}  // namespace burnlet::pack
