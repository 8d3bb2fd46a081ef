// Huffman codes for the stream's trees: optimal code lengths limited to a
// maximum length, and the canonical codes the decoder derives from them
// (shorter codes first, equal lengths in symbol order, first code all zeros).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace burnlet::pack {

// Optimal lengths (at most maxLength bits) for the symbols with a non-zero
// frequency; unused symbols get 0. With two or more used symbols the code is
// complete. A single used symbol gets length 1; callers send such a tree in
// its one-symbol form instead.
std::vector<std::uint8_t> LimitedCodeLengths(
    std::span<const std::uint32_t> frequencies, unsigned maxLength);

// The canonical code of each symbol, right-aligned in its length.
std::vector<std::uint16_t> CanonicalCodes(
    std::span<const std::uint8_t> lengths);

}  // namespace burnlet::pack
