// Lookup tables and tree nodes from code lengths: every stream bit pattern
// must lead to the symbol whose canonical code it starts with, and incomplete
// codes must fault without writing outside the table or the node slots.
#include "image/code_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace burnlet {
namespace {

struct Code {
  std::uint32_t bits;
  unsigned length;
};

// Canonical codes, assigned the plain way: by length, then by symbol.
std::vector<Code> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::vector<Code> codes(lengths.size(), Code{0, 0});
  std::uint32_t next = 0;
  for (unsigned length = 1; length <= 16; ++length) {
    next <<= 1;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) codes[s] = {next++, length};
    }
  }
  return codes;
}

// The symbol a 16-bit pattern starts with, found through table and nodes as
// the decoder does; -1 if the walk does not end within 16 - tableBits steps.
int Lookup(std::uint16_t pattern, unsigned tableBits, std::uint16_t count,
           const std::vector<std::uint16_t>& table, const CodeTree& tree) {
  std::uint16_t j = table[pattern >> (16 - tableBits)];
  for (unsigned bit = 16 - tableBits; j >= count; --bit) {
    if (bit == 0) return -1;
    j = ((pattern >> (bit - 1)) & 1) ? tree.right[j] : tree.left[j];
  }
  return j;
}

TEST(CodeTableTest, EveryPatternLeadsToItsCanonicalSymbol) {
  struct Case {
    std::vector<std::uint8_t> lengths;
    unsigned tableBits;
  };
  std::vector<std::uint8_t> deep;  // lengths 1, 2, ..., 15, 16, 16
  for (std::uint8_t l = 1; l <= 16; ++l) deep.push_back(l);
  deep.push_back(16);
  std::vector<std::uint8_t> flat(510, 9);  // 508 of 9 bits, 2 of 8 bits
  flat[100] = 8;
  flat[400] = 8;
  std::vector<std::uint8_t> mixed = {0, 3, 0, 3, 2, 4, 4, 3, 3, 3};
  const Case cases[] = {
      {{2, 1, 3, 3}, 3}, {{2, 1, 3, 3}, 1}, {deep, 8},
      {deep, 12},        {flat, 12},        {mixed, 8},
  };
  for (const Case& c : cases) {
    const auto count = static_cast<std::uint16_t>(c.lengths.size());
    std::vector<std::uint16_t> table(1u << c.tableBits, 0xFFFF);
    CodeTree tree;
    ASSERT_EQ(BuildTable(count, c.lengths, c.tableBits, table, tree),
              TableFault::None);
    const auto codes = CanonicalCodes(c.lengths);
    for (std::uint32_t pattern = 0; pattern < 0x10000; pattern += 7) {
      int expected = -1;
      for (std::size_t s = 0; s < codes.size(); ++s) {
        if (codes[s].length > 0 &&
            pattern >> (16 - codes[s].length) == codes[s].bits) {
          expected = static_cast<int>(s);
        }
      }
      ASSERT_EQ(Lookup(static_cast<std::uint16_t>(pattern), c.tableBits, count,
                       table, tree),
                expected)
          << "pattern " << pattern << ", table bits " << c.tableBits;
    }
  }
}

// Lengths that describe more codes than fit leave the extra symbols out, as
// the codes are placed in canonical order until the tree is full.
TEST(CodeTableTest, SymbolsBeyondAFullCodeAreLeftOut) {
  std::vector<std::uint16_t> table(4);
  CodeTree tree;
  const std::vector<std::uint8_t> lengths = {1, 1, 1};
  ASSERT_EQ(BuildTable(3, lengths, 2, table, tree), TableFault::None);
  EXPECT_EQ(table, (std::vector<std::uint16_t>{0, 0, 1, 1}));
}

// Incomplete codes: the walk runs into empty positions below the table and
// either goes deeper than 16 bits or runs out of node slots first. Guard
// entries around the table and past the last node slot must stay untouched.
TEST(CodeTableTest, IncompleteCodesFault) {
  struct Case {
    std::vector<std::uint8_t> lengths;
    unsigned tableBits;
    TableFault fault;
  };
  std::vector<std::uint8_t> single(19, 0);
  single[0] = 1;
  const Case cases[] = {
      {single, 8, TableFault::TreeTooDeep},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 8, TableFault::TreeTooDeep},
      {{1, 0}, 1, TableFault::OutOfNodes},
      {{10, 3, 15, 0, 12, 14, 12, 0, 0, 11, 10, 4, 14, 14, 16, 12, 16, 10, 0},
       8,
       TableFault::OutOfNodes},
      {{11, 15, 13, 7, 15, 0, 0, 9, 7, 12, 10, 15, 15},
       8,
       TableFault::OutOfNodes},
  };
  constexpr std::uint16_t kGuard = 0xBEEF;
  for (const Case& c : cases) {
    const auto count = static_cast<std::uint16_t>(c.lengths.size());
    std::vector<std::uint16_t> storage((1u << c.tableBits) + 2, kGuard);
    const std::span<std::uint16_t> table(storage.data() + 1,
                                         storage.size() - 2);
    CodeTree tree;
    tree.left.fill(kGuard);
    tree.right.fill(kGuard);
    EXPECT_EQ(BuildTable(count, c.lengths, c.tableBits, table, tree), c.fault);
    EXPECT_EQ(storage.front(), kGuard);
    EXPECT_EQ(storage.back(), kGuard);
    for (std::size_t node = 2u * count - 1; node < kTreeSlots; ++node) {
      ASSERT_EQ(tree.left[node], kGuard) << "node " << node;
      ASSERT_EQ(tree.right[node], kGuard) << "node " << node;
    }
  }
}

}  // namespace
}  // namespace burnlet
