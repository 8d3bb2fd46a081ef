// Turns the input into literals and matches: greedy matching with one step
// of lookahead (a match is put off by a literal when the next position has a
// longer one).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "token.h"

namespace burnlet::pack {

std::vector<Token> ParseTokens(std::span<const std::uint8_t> input,
                               unsigned searchDepth);

}  // namespace burnlet::pack
