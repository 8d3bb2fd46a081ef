// Builds the lookup table and tree nodes by walking the canonical code tree
// depth first, the 0 branch before the 1 branch. Codes that fit the table's
// width fill a run of entries; a node at the table's depth gets one entry,
// and the bits below it are resolved through explicit nodes.
#include "image/code_table.h"

#include <cstddef>

namespace burnlet {
namespace {

class TableBuilder {
 public:
  TableBuilder(std::uint16_t count, std::span<const std::uint8_t> lengths,
               unsigned tableBits, std::span<std::uint16_t> table,
               CodeTree& tree)
      : lengths_(lengths),
        table_(table),
        tree_(tree),
        n_(count),
        tableSize_(static_cast<std::uint16_t>(1u << tableBits)),
        span_(static_cast<std::uint16_t>(tableSize_ / 2)),
        maxDepth_(tableBits + 1),
        nextNode_(count) {}

  TableFault Build() {
    PlaceCodes();
    PlaceCodes();
    if (fault_ == TableFault::None && position_ != tableSize_) {
      fault_ = TableFault::TableNotFilled;
    }
    return fault_;
  }

 private:
  // Places the subtree at the current position (depth depth_) and returns
  // its symbol or node. After a fault it places nothing more.
  std::uint16_t PlaceCodes() {
    if (fault_ != TableFault::None) return 0;
    if (length_ == depth_) {
      if (NextSymbolOfLength()) return PlaceLeaf();
      cursor_ = -1;
      ++length_;
      span_ = static_cast<std::uint16_t>(span_ / 2);
    }
    ++depth_;
    std::uint16_t node = 0;
    if (depth_ < maxDepth_) {
      PlaceCodes();
      PlaceCodes();
    } else if (depth_ > kLongestCode) {
      fault_ = TableFault::TreeTooDeep;
    } else {
      node = PlaceNode();
    }
    --depth_;
    return node;
  }

  // Moves the cursor to the next symbol whose length is the current one.
  bool NextSymbolOfLength() {
    while (++cursor_ < n_) {
      if (lengths_[static_cast<std::size_t>(cursor_)] == length_) return true;
    }
    return false;
  }

  std::uint16_t PlaceLeaf() {
    const std::uint16_t first = position_;
    position_ = static_cast<std::uint16_t>(position_ + span_);
    if (position_ > tableSize_) {
      fault_ = TableFault::CodeOverrunsTable;
      return 0;
    }
    const auto symbol = static_cast<std::uint16_t>(cursor_);
    for (std::size_t k = first; k < position_; ++k) table_[k] = symbol;
    return symbol;
  }

  std::uint16_t PlaceNode() {
    const std::uint16_t node = nextNode_++;
    if (node >= 2 * n_ - 1) {
      fault_ = TableFault::OutOfNodes;
      return 0;
    }
    tree_.left[node] = PlaceCodes();
    tree_.right[node] = PlaceCodes();
    if (fault_ != TableFault::None) return 0;
    if (position_ >= tableSize_) {
      fault_ = TableFault::TableFullAtNode;
      return 0;
    }
    if (depth_ == maxDepth_) table_[position_++] = node;
    return node;
  }

  std::span<const std::uint8_t> lengths_;
  std::span<std::uint16_t> table_;
  CodeTree& tree_;
  const std::uint16_t n_;
  const std::uint16_t tableSize_;
  std::uint16_t span_;
  const unsigned maxDepth_;
  std::uint16_t nextNode_;
  unsigned length_ = 1;
  unsigned depth_ = 1;
  std::int16_t cursor_ = -1;
  std::uint16_t position_ = 0;
  TableFault fault_ = TableFault::None;
};

}  // namespace

TableFault BuildTable(std::uint16_t count,
                      std::span<const std::uint8_t> lengths, unsigned tableBits,
                      std::span<std::uint16_t> table, CodeTree& tree) {
  return TableBuilder(count, lengths, tableBits, table, tree).Build();
}

}  // namespace burnlet
