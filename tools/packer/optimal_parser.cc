// Cheapest-path parsing. Costs are whole bits: each symbol's code length in
// a length-limited code for the symbol counts of the previous parse (every
// symbol counted once more, so that none is free or impossible), plus the
// distance's extra bits.
#include "optimal_parser.h"

#include <array>
#include <limits>

#include "huffman_code.h"
#include "lz_parser.h"
#include "match_finder.h"

namespace burnlet::pack {
namespace {

// No code length may exceed 16 bits, so no symbol or distance symbol costs more than 16 bits
// before its extra bits.
constexpr unsigned kLongestCode = 16;

struct CostModel {
  std::array<std::uint32_t, kSymbolCount> symbol{};
  // This table is indexed by the stored distance value d, which is bytes back less one, not by
  // distance symbol, so a match's distance cost is a single lookup.
  std::array<std::uint32_t, kWindowSize> distance{};  // by distance less one

  explicit CostModel(const std::vector<Token>& tokens) {
    std::array<std::uint32_t, kSymbolCount> symbolCounts;
    std::array<std::uint32_t, kDistanceSymbolCount> distanceCounts;
    symbolCounts.fill(1);
    distanceCounts.fill(1);
    for (const Token& t : tokens) {
      ++symbolCounts[t.symbol];
      if (t.IsMatch()) ++distanceCounts[DistanceSymbol(t.distance)];
    }
    const auto symbolLengths = LimitedCodeLengths(symbolCounts, kLongestCode);
    const auto distanceLengths =
        LimitedCodeLengths(distanceCounts, kLongestCode);
    for (std::size_t s = 0; s < kSymbolCount; ++s) symbol[s] = symbolLengths[s];
    for (unsigned d = 0; d < kWindowSize; ++d) {
      const unsigned j = DistanceSymbol(d);
      // For example, d = 5 has bit length 3, so j = 3 and the cost is that symbol's code length
      // plus 2 extra bits; d = 0 and d = 1 carry none.
      distance[d] = distanceLengths[j] + (j > 1 ? j - 1 : 0);
    }
  }

  std::uint32_t Copy(unsigned length, unsigned back) const {
    return symbol[length + kMatchLengthBias] + distance[back - 1];
  }
};

struct Step {
  // Max marks a position not yet reached; relax takes only a strictly cheaper path, so among equal
  // costs the first one found stays.
  std::uint32_t cost = std::numeric_limits<std::uint32_t>::max();
  std::uint16_t length = 0;  // how the position was reached: 1 literal
  std::uint16_t distance = 0;
};

std::vector<Token> CheapestParse(std::span<const std::uint8_t> input,
                                 unsigned searchDepth, const CostModel& costs) {
  const std::size_t n = input.size();
  std::vector<Step> steps(n + 1);
  steps[0].cost = 0;
  MatchFinder finder(input, searchDepth);
  std::vector<Match> matches;
  const auto relax = [&](std::size_t to, std::uint32_t cost, unsigned length,
                         unsigned distance) {
    if (cost < steps[to].cost) {
      steps[to] = {cost, static_cast<std::uint16_t>(length),
                   static_cast<std::uint16_t>(distance)};
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    finder.FindAll(i, matches);
    finder.Insert(i);
    // Every edge points forward, so steps[i] is final here, and the literal edge from i - 1 always
    // makes it finite.
    const std::uint32_t here = steps[i].cost;
    relax(i + 1, here + costs.symbol[input[i]], 1, 0);
    // Each length from one past the previous match's length up to this match's is priced at this
    // match's distance: lengths 5 then 9 give kMinMatch..5 at the first distance and 6..9 at the
    // second.
    unsigned shorter = kMinMatch - 1;
    for (const Match& m : matches) {
      for (unsigned l = shorter + 1; l <= m.length; ++l) {
        relax(i + l, here + costs.Copy(l, m.distance), l, m.distance);
      }
      shorter = m.length;
    }
  }
  std::vector<Token> reversed;
  // Walks back from the end by each step's length, which is at least 1, collecting the tokens last
  // first.
  for (std::size_t at = n; at > 0; at -= steps[at].length) {
    const Step& s = steps[at];
    reversed.push_back(s.length == 1 ? Token::Literal(input[at - 1])
                                     : Token::Copy(s.length, s.distance));
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

std::vector<Token> ParseTokensOptimal(std::span<const std::uint8_t> input,
                                      unsigned searchDepth, unsigned passes) {
  // The first cost model needs a parse to count, so the lazy parse seeds it; with passes 0 it is
  // returned as is.
  std::vector<Token> tokens = ParseTokens(input, searchDepth);
  for (unsigned pass = 0; pass < passes; ++pass) {
    tokens = CheapestParse(input, searchDepth, CostModel(tokens));
  }
  return tokens;
}

}  // namespace burnlet::pack
