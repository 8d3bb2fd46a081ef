// The packed stream decoder. A stream is a series of blocks; each block
// starts with its symbol count and three code descriptions (the length tree,
// the literal/length code lengths sent through it, the distance tree),
// followed by that many coded symbols: literal bytes, or matches of 3..256
// bytes that copy from up to 4096 bytes back. Output runs through a 4096-byte
// window that is written out to the decoded image a page at a time.
//
// Decoding stops at the first fault (a table fault, or a count that would
// overfill a table): the fault text is written, nothing more is decoded or
// written, and DecodePackedImage returns false. A stream must also use its
// entry's data as the header says: one that needs bits past its PackedSize
// bytes, or ends with most of them unread, fails too, though no text is
// written for it.
#include "image/packed_decoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <ostream>

#include "common/texts.h"
#include "image/bit_reader.h"
#include "image/code_table.h"

namespace burnlet {
namespace {

constexpr std::uint16_t kSymbolCount = 510;  // 256 literals, 254 lengths
constexpr std::uint16_t kLengthTreeCount = 19;
constexpr std::uint16_t kDistanceTreeCount = 13;
constexpr unsigned kSymbolTableBits = 12;
constexpr unsigned kSmallTableBits = 8;
constexpr std::size_t kSmallLengthSlots = 19;
constexpr int kNoSpecialIndex = -1;
constexpr std::size_t kWindowSize = 4096;
constexpr std::uint16_t kFirstMatchSymbol = 256;
constexpr unsigned kMatchLengthBias = 253;

std::string_view FaultText(TableFault fault) {
  switch (fault) {
    case TableFault::CodeOverrunsTable:
      return texts::kBadTable1;
    case TableFault::TreeTooDeep:
      return texts::kBadTable2;
    case TableFault::OutOfNodes:
      return texts::kBadTable3;
    case TableFault::TableFullAtNode:
      return texts::kBadTable4;
    case TableFault::TableNotFilled:
      return texts::kBadTable5;
    case TableFault::None:
      break;
  }
  return {};
}

}  // namespace

struct PackedDecoder::State {
  BitReader bits;
  std::array<std::uint8_t, kSymbolCount> symbolLengths{};
  std::array<std::uint16_t, 1u << kSymbolTableBits> symbolTable{};
  std::array<std::uint8_t, kSmallLengthSlots> smallLengths{};
  std::array<std::uint16_t, 1u << kSmallTableBits> smallTable{};
  CodeTree tree;
  std::uint16_t blockCodesLeft = 0;
  bool failed = false;
  std::ostream* out = nullptr;

  // Builds a table; a fault writes its text and stops the decode.
  void Build(std::uint16_t count, std::span<const std::uint8_t> lengths,
             unsigned tableBits, std::span<std::uint16_t> table) {
    const TableFault fault = BuildTable(count, lengths, tableBits, table, tree);
    if (fault != TableFault::None) {
      *out << FaultText(fault);
      failed = true;
    }
  }

  // Follows explicit nodes from a table entry, one stream bit per step from
  // the bit below the table's width (not consumed). A built table reaches a
  // symbol within 16 - tableBits steps; the bound makes that hold for any
  // table contents.
  std::uint16_t Walk(std::uint16_t j, std::uint16_t count, unsigned tableBits,
                     unsigned firstBit) {
    unsigned mask = 1u << firstBit;
    for (unsigned step = 0; j >= count; ++step, mask >>= 1) {
      if (step == kLongestCode - tableBits) {
        failed = true;
        return 0;
      }
      j = (bits.BitBuffer() & mask) ? tree.right[j] : tree.left[j];
    }
    return j;
  }

  // The code lengths of the length tree or the distance tree.
  void ReadSmallLengths(std::uint16_t count, unsigned countBits,
                        int specialIndex) {
    const std::uint16_t k = bits.TakeBits(countBits);
    if (k == 0) {
      const std::uint16_t v = bits.TakeBits(countBits);
      if (v >= count) {
        failed = true;
        return;
      }
      std::fill_n(smallLengths.begin(), count, std::uint8_t{0});
      smallTable.fill(v);
      return;
    }
    if (k > smallLengths.size()) {
      failed = true;
      return;
    }
    std::size_t i = 0;
    while (i < k) {
      smallLengths[i++] = ReadOneSmallLength();
      if (static_cast<int>(i) == specialIndex) {
        // At most 3 zeros after the third length: i stays within 6.
        for (std::uint16_t z = bits.TakeBits(2); z > 0; --z) {
          smallLengths[i++] = 0;
        }
      }
    }
    for (; i < count; ++i) smallLengths[i] = 0;
    Build(count, smallLengths, kSmallTableBits, smallTable);
  }

  // 3 bits; a 7 grows by one for each following 1 bit, up to a 0 bit.
  std::uint8_t ReadOneSmallLength() {
    unsigned v = bits.BitBuffer() >> 13;
    if (v == 7) {
      for (unsigned mask = 1u << 12; mask & bits.BitBuffer(); mask >>= 1) ++v;
    }
    bits.ShiftBits(v < 7 ? 3 : v - 3);
    return static_cast<std::uint8_t>(v);
  }

  // The literal/length code lengths, coded with the length tree.
  void ReadSymbolLengths() {
    const std::uint16_t k = bits.TakeBits(9);
    if (k == 0) {
      const std::uint16_t v = bits.TakeBits(9);
      if (v >= kSymbolCount) {
        failed = true;
        return;
      }
      symbolLengths.fill(0);
      symbolTable.fill(v);
      return;
    }
    if (k > kSymbolCount) {
      failed = true;
      return;
    }
    std::size_t i = 0;
    while (i < k && !failed) {
      const std::uint16_t t = DecodeLengthSymbol();
      if (failed) return;
      if (t > 2) {
        symbolLengths[i++] = static_cast<std::uint8_t>(t - 2);
        continue;
      }
      const std::size_t zeros = t == 0   ? 1
                                : t == 1 ? bits.TakeBits(4) + 3u
                                         : bits.TakeBits(9) + 20u;
      if (zeros > kSymbolCount - i) {
        failed = true;
        return;
      }
      std::fill_n(symbolLengths.begin() + static_cast<std::ptrdiff_t>(i), zeros,
                  std::uint8_t{0});
      i += zeros;
    }
    std::fill(symbolLengths.begin() + static_cast<std::ptrdiff_t>(i),
              symbolLengths.end(), std::uint8_t{0});
    Build(kSymbolCount, symbolLengths, kSymbolTableBits, symbolTable);
  }

  std::uint16_t DecodeLengthSymbol() {
    std::uint16_t t = smallTable[bits.BitBuffer() >> 8];
    if (t >= kLengthTreeCount) {
      t = Walk(t, kLengthTreeCount, kSmallTableBits, 15 - kSmallTableBits);
      if (failed) return 0;
    }
    bits.ShiftBits(smallLengths[t]);
    return t;
  }

  void StartBlock() {
    blockCodesLeft = bits.TakeBits(16);
    ReadSmallLengths(kLengthTreeCount, 5, 3);
    if (!failed) ReadSymbolLengths();
    if (!failed) ReadSmallLengths(kDistanceTreeCount, 4, kNoSpecialIndex);
  }

  // A literal byte (0..255) or a match length symbol (256..509).
  std::uint16_t DecodeSymbol() {
    if (blockCodesLeft == 0) {
      StartBlock();
      if (failed) return 0;
    }
    --blockCodesLeft;  // a block count of 0 stands for 65536 symbols
    std::uint16_t j = symbolTable[bits.BitBuffer() >> 4];
    if (j < kSymbolCount) {
      bits.ShiftBits(symbolLengths[j]);
      return j;
    }
    bits.ShiftBits(kSymbolTableBits);
    j = Walk(j, kSymbolCount, kSymbolTableBits, 15);
    if (failed) return 0;
    bits.ShiftBits(symbolLengths[j] - kSymbolTableBits);
    return j;
  }

  // How far back a match starts, less one: 0..4095.
  std::uint16_t DecodeDistance() {
    std::uint16_t j = smallTable[bits.BitBuffer() >> 8];
    if (j < kDistanceTreeCount) {
      bits.ShiftBits(smallLengths[j]);
    } else {
      bits.ShiftBits(kSmallTableBits);
      j = Walk(j, kDistanceTreeCount, kSmallTableBits, 15);
      if (failed) return 0;
      bits.ShiftBits(smallLengths[j] - kSmallTableBits);
    }
    if (j == 0) return 0;
    return static_cast<std::uint16_t>((1u << (j - 1)) + bits.TakeBits(j - 1u));
  }
};

namespace {

// The window and its paging into the decoded image.
class PagedWindow {
 public:
  PagedWindow(std::uint8_t* window, std::span<std::uint8_t> decoded,
              std::ostream& err)
      : window_(window), decoded_(decoded), err_(err) {}

  void Put(std::uint8_t byte) {
    window_[position_] = byte;
    if (++position_ == kWindowSize) WritePage();
  }

  void Copy(std::uint16_t distance, unsigned length) {
    std::size_t from = (position_ - distance - 1) & (kWindowSize - 1);
    for (unsigned k = 0; k < length; ++k) {
      Put(window_[from]);
      from = (from + 1) & (kWindowSize - 1);
    }
  }

  void Finish() {
    if (position_ > 0) WritePage();
  }

 private:
  void WritePage() {
    err_.put(texts::kProgressMark);
    std::copy_n(window_, position_,
                decoded_.begin() + static_cast<std::ptrdiff_t>(pageOffset_));
    pageOffset_ += position_;
    position_ = 0;
  }

  std::uint8_t* window_;
  std::span<std::uint8_t> decoded_;
  std::ostream& err_;
  std::size_t position_ = 0;
  std::size_t pageOffset_ = 0;
};

}  // namespace

PackedDecoder::PackedDecoder() : state_(std::make_unique<State>()) {}

// Here, where State is complete, so that the unique_ptr can delete it.
PackedDecoder::~PackedDecoder() = default;

bool PackedDecoder::DecodePackedImage(std::span<const std::uint8_t> slot,
                                      const PackedSelection& selection,
                                      std::span<std::uint8_t> decoded,
                                      std::ostream& out, std::ostream& err) {
  lastFault_ = DecodeFault::Stream;
  const std::uint32_t decodedSize = selection.decodedSize;
  if (std::uint64_t{decodedSize} + kLongestOvershoot > decoded.size()) {
    return false;
  }

  // Zeroed, so a match that reaches back before the first output byte
  // copies zeros rather than whatever the heap held.
  std::unique_ptr<std::uint8_t[]> window(new (std::nothrow)
                                             std::uint8_t[kWindowSize]());
  if (!window) {
    out << texts::kOutOfMemory;
    return false;
  }

  State& s = *state_;
  s.out = &out;
  s.failed = false;
  // Every stream starts with a block, even after a decode that stopped
  // part-way through one.
  s.blockCodesLeft = 0;
  s.bits.StartBits(slot, selection.readOffset, selection.remainingPacked);

  PagedWindow output(window.get(), decoded, err);
  const std::uint64_t dataBits = 8 * std::uint64_t{selection.remainingPacked};
  std::uint32_t produced = 0;
  while (produced < decodedSize) {
    const std::uint16_t symbol = s.DecodeSymbol();
    if (s.failed) return false;
    if (s.bits.ConsumedBits() > dataBits) {
      lastFault_ = DecodeFault::PastPackedData;
      return false;
    }
    if (symbol < kFirstMatchSymbol) {
      output.Put(static_cast<std::uint8_t>(symbol));
      ++produced;
      continue;
    }
    // The whole match is copied even when it runs past the decoded size.
    const unsigned length = symbol - kMatchLengthBias;
    produced += length;
    const std::uint16_t distance = s.DecodeDistance();
    if (s.failed) return false;
    output.Copy(distance, length);
  }
  if (s.bits.ConsumedBits() > dataBits) {
    lastFault_ = DecodeFault::PastPackedData;
    return false;
  }
  // Whole bytes untouched: the last byte read is counted as used.
  if ((dataBits - s.bits.ConsumedBits()) / 8 > kMostUnreadPackedBytes) {
    lastFault_ = DecodeFault::UnreadPackedData;
    return false;
  }
  output.Finish();
  lastFault_ = DecodeFault::None;
  return true;
}

}  // namespace burnlet
