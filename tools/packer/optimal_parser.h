// Turns the input into literals and matches by the cheapest path: every
// position's matches are weighed with the bit costs of a code built from an
// earlier parse, and the parse of least total cost is taken. Smaller output
// than the lazy parse, for more time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "token.h"

namespace burnlet::pack {

// passes: how many times the costs are taken again from the latest parse.
std::vector<Token> ParseTokensOptimal(std::span<const std::uint8_t> input,
                                      unsigned searchDepth, unsigned passes);

}  // namespace burnlet::pack
