// Block writing. A tree with one used symbol (or none) is sent in its
// one-symbol form: a count of 0 and the symbol, which then takes no bits.
#include "block_encoder.h"

#include <array>
#include <cstdint>
#include <vector>

#include "huffman_code.h"

namespace burnlet::pack {
namespace {

constexpr unsigned kLongestCode = 16;
constexpr unsigned kLengthTreeCount = 19;
constexpr unsigned kLengthTreeCountBits = 5;
constexpr unsigned kSymbolCountBits = 9;
constexpr unsigned kDistanceCountBits = 4;
constexpr std::size_t kZeroRunIndex = 3;

// A tree's lengths and codes, or the one symbol it degenerates to.
struct Tree {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> codes;
  bool single = false;
  unsigned singleSymbol = 0;

  void Put(unsigned symbol, BitWriter& out) const {
    if (!single) out.Put(codes[symbol], lengths[symbol]);
  }
};

Tree MakeTree(std::span<const std::uint32_t> frequencies) {
  Tree tree;
  unsigned used = 0;
  for (std::size_t s = 0; s < frequencies.size(); ++s) {
    if (frequencies[s] > 0) {
      ++used;
      tree.singleSymbol = static_cast<unsigned>(s);
    }
  }
  if (used <= 1) {
    tree.single = true;
    return tree;
  }
  tree.lengths = LimitedCodeLengths(frequencies, kLongestCode);
  tree.codes = CanonicalCodes(tree.lengths);
  return tree;
}

// How many entries are sent: up to the last non-zero length.
std::size_t SentCount(const std::vector<std::uint8_t>& lengths) {
  std::size_t count = lengths.size();
  while (count > 0 && lengths[count - 1] == 0) --count;
  return count;
}

// A code length as 3 bits, lengths of 7 and more as 7 plus one 1 bit for
// each step above 7 and a closing 0 bit.
void PutSmallLength(unsigned length, BitWriter& out) {
  if (length < 7) {
    out.Put(length, 3);
    return;
  }
  out.Put(7, 3);
  for (unsigned k = 7; k < length; ++k) out.Put(1, 1);
  out.Put(0, 1);
}

// The length tree or the distance tree. The length tree carries a 2-bit
// count of zero lengths after its third length.
void PutSmallTree(const Tree& tree, unsigned countBits, bool zeroRun,
                  BitWriter& out) {
  if (tree.single) {
    out.Put(0, countBits);
    out.Put(tree.singleSymbol, countBits);
    return;
  }
  const std::size_t count = SentCount(tree.lengths);
  out.Put(static_cast<std::uint32_t>(count), countBits);
  for (std::size_t i = 0; i < count;) {
    PutSmallLength(tree.lengths[i++], out);
    if (zeroRun && i == kZeroRunIndex) {
      unsigned zeros = 0;
      while (zeros < 3 && i < count && tree.lengths[i] == 0) {
        ++zeros;
        ++i;
      }
      out.Put(zeros, 2);
    }
  }
}

// One length-tree symbol with its extra bits: 0 one zero length, 1 a run of
// 3..18 (4 bits), 2 a run of 20..531 (9 bits), t > 2 the length t - 2.
struct LengthItem {
  unsigned symbol;
  unsigned extra;
};

void AddZeroRun(std::size_t run, std::vector<LengthItem>& items) {
  if (run == 19) {  // no single symbol covers 19: 1 + 18
    items.push_back({0, 0});
    run = 18;
  }
  if (run <= 2) {
    for (std::size_t k = 0; k < run; ++k) items.push_back({0, 0});
  } else if (run <= 18) {
    items.push_back({1, static_cast<unsigned>(run - 3)});
  } else {
    items.push_back({2, static_cast<unsigned>(run - 20)});
  }
}

std::vector<LengthItem> LengthItems(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthItem> items;
  const std::size_t count = SentCount(lengths);
  for (std::size_t i = 0; i < count;) {
    if (lengths[i] != 0) {
      items.push_back({lengths[i] + 2u, 0});
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < count && lengths[i + run] == 0) ++run;
    AddZeroRun(run, items);
    i += run;
  }
  return items;
}

void PutItemExtra(const LengthItem& item, BitWriter& out) {
  if (item.symbol == 1) out.Put(item.extra, 4);
  if (item.symbol == 2) out.Put(item.extra, 9);
}

// The literal/length code lengths, sent through the length tree (which goes
// first).
void PutSymbolTree(const Tree& symbols, BitWriter& out) {
  if (symbols.single) {
    // The length tree is not needed; its one-symbol form is the cheapest.
    Tree unused;
    unused.single = true;
    PutSmallTree(unused, kLengthTreeCountBits, true, out);
    out.Put(0, kSymbolCountBits);
    out.Put(symbols.singleSymbol, kSymbolCountBits);
    return;
  }
  const std::vector<LengthItem> items = LengthItems(symbols.lengths);
  std::array<std::uint32_t, kLengthTreeCount> frequencies{};
  for (const LengthItem& item : items) ++frequencies[item.symbol];
  const Tree lengthTree = MakeTree(frequencies);
  PutSmallTree(lengthTree, kLengthTreeCountBits, true, out);
  out.Put(static_cast<std::uint32_t>(SentCount(symbols.lengths)),
          kSymbolCountBits);
  for (const LengthItem& item : items) {
    lengthTree.Put(item.symbol, out);
    PutItemExtra(item, out);
  }
}

}  // namespace

void WriteBlock(std::span<const Token> tokens, BitWriter& out) {
  std::array<std::uint32_t, kSymbolCount> symbolFrequencies{};
  std::array<std::uint32_t, kDistanceSymbolCount> distanceFrequencies{};
  for (const Token& token : tokens) {
    ++symbolFrequencies[token.symbol];
    if (token.IsMatch()) ++distanceFrequencies[DistanceSymbol(token.distance)];
  }
  const Tree symbols = MakeTree(symbolFrequencies);
  const Tree distances = MakeTree(distanceFrequencies);

  out.Put(static_cast<std::uint32_t>(tokens.size()), 16);
  PutSymbolTree(symbols, out);
  PutSmallTree(distances, kDistanceCountBits, false, out);
  for (const Token& token : tokens) {
    symbols.Put(token.symbol, out);
    if (!token.IsMatch()) continue;
    const unsigned j = DistanceSymbol(token.distance);
    distances.Put(j, out);
    if (j > 1) out.Put(token.distance - (1u << (j - 1)), j - 1);
  }
}

}  // namespace burnlet::pack
