// Writes one block of the stream: its symbol count, the length tree, the
// literal/length code lengths sent through the length tree, the distance
// tree, and the coded symbols. Each tree's code is built from the block's own
// symbol frequencies, limited to 16 bits.
#pragma once

#include <cstddef>
#include <span>

#include "bit_writer.h"
#include "token.h"

namespace burnlet::pack {

// The most symbols one block carries (its count is sent in 16 bits).
inline constexpr std::size_t kMaxBlockSymbols = 0xFFFF;

// tokens: 1..kMaxBlockSymbols symbols.
void WriteBlock(std::span<const Token> tokens, BitWriter& out);

}  // namespace burnlet::pack
