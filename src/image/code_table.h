// Canonical Huffman decoding tables. BuildTable turns a list of code lengths
// into a lookup table indexed by the next tableBits stream bits, plus
// explicit tree nodes for the codes longer than that. The three trees of the
// decoder share one pair of node arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace burnlet {

// Node arrays for the largest tree (510 symbols, 2 * 510 - 1 node slots).
// Node n's children are left[n] for a 0 bit and right[n] for a 1 bit.
inline constexpr std::size_t kTreeSlots = 2 * 510 - 1;
struct CodeTree {
  std::array<std::uint16_t, kTreeSlots> left{};
  std::array<std::uint16_t, kTreeSlots> right{};
};

// The first fault met while building a table. Each stops the build at once:
// nothing is written past the lookup table or past the tree's node slots.
enum class TableFault {
  None = 0,
  CodeOverrunsTable = 1,  // the lengths claim more codes than fit
  TreeTooDeep = 2,        // a code would be longer than 16 bits
  OutOfNodes = 3,         // more nodes than the tree's 2n - 1 slots
  TableFullAtNode = 4,    // no table entry left for a deep node
  TableNotFilled = 5,     // the lengths do not describe a complete code
};

inline constexpr unsigned kLongestCode = 16;

// Fills table (2^tableBits entries) and the tree's nodes from the code
// lengths of symbols 0..count-1. Codes are canonical: shorter codes first,
// equal lengths in symbol order, the first code all zeros. Table entries and
// tree children hold a symbol (below count) or a node number (count or more).
// On success every table entry is set and every walk from a table entry
// reaches a symbol within kLongestCode - tableBits steps.
TableFault BuildTable(std::uint16_t count,
                      std::span<const std::uint8_t> lengths, unsigned tableBits,
                      std::span<std::uint16_t> table, CodeTree& tree);

}  // namespace burnlet
