// Length-limited Huffman code lengths by package-merge. Each level's list
// holds the used symbols and the packages (pairs) of the level below, sorted
// by weight; the first 2n - 2 items of the top list fix the lengths: a
// symbol's length is the number of levels at which it is selected.
#include "huffman_code.h"

#include <algorithm>
#include <cstddef>

namespace burnlet::pack {
namespace {

struct Item {
  std::uint64_t weight;
  int symbol;  // -1 for a package
};

// Merges the used symbols with the pairs of the level below.
std::vector<Item> MergeLevel(const std::vector<Item>& leaves,
                             const std::vector<Item>& below) {
  std::vector<Item> packages;
  for (std::size_t k = 0; k + 1 < below.size(); k += 2) {
    packages.push_back({below[k].weight + below[k + 1].weight, -1});
  }
  std::vector<Item> level;
  level.reserve(leaves.size() + packages.size());
  std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(),
             std::back_inserter(level),
             [](const Item& a, const Item& b) { return a.weight < b.weight; });
  return level;
}

}  // namespace

std::vector<std::uint8_t> LimitedCodeLengths(
    std::span<const std::uint32_t> frequencies, unsigned maxLength) {
  std::vector<std::uint8_t> lengths(frequencies.size(), 0);
  std::vector<Item> leaves;
  for (std::size_t s = 0; s < frequencies.size(); ++s) {
    if (frequencies[s] > 0) {
      leaves.push_back({frequencies[s], static_cast<int>(s)});
    }
  }
  if (leaves.empty()) return lengths;
  if (leaves.size() == 1) {
    lengths[static_cast<std::size_t>(leaves[0].symbol)] = 1;
    return lengths;
  }
  std::stable_sort(
      leaves.begin(), leaves.end(),
      [](const Item& a, const Item& b) { return a.weight < b.weight; });

  // levels[0] is the top (length 1), levels[maxLength - 1] the deepest.
  std::vector<std::vector<Item>> levels(maxLength);
  levels[maxLength - 1] = leaves;
  for (unsigned l = maxLength - 1; l > 0; --l) {
    levels[l - 1] = MergeLevel(leaves, levels[l]);
  }

  std::size_t selected = 2 * leaves.size() - 2;
  for (const auto& level : levels) {
    std::size_t packages = 0;
    for (std::size_t k = 0; k < selected && k < level.size(); ++k) {
      if (level[k].symbol < 0) {
        ++packages;
      } else {
        ++lengths[static_cast<std::size_t>(level[k].symbol)];
      }
    }
    selected = 2 * packages;
  }
  return lengths;
}

std::vector<std::uint16_t> CanonicalCodes(
    std::span<const std::uint8_t> lengths) {
  constexpr unsigned kMaxBits = 16;
  std::uint32_t countOfLength[kMaxBits + 1] = {};
  for (std::uint8_t length : lengths) {
    if (length > 0 && length <= kMaxBits) ++countOfLength[length];
  }
  std::uint32_t next[kMaxBits + 1] = {};
  std::uint32_t code = 0;
  for (unsigned l = 1; l <= kMaxBits; ++l) {
    code = (code + countOfLength[l - 1]) << 1;
    next[l] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const std::uint8_t length = lengths[s];
    if (length > 0 && length <= kMaxBits) {
      codes[s] = static_cast<std::uint16_t>(next[length]++);
    }
  }
  return codes;
}

}  // namespace burnlet::pack
