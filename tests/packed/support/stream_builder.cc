// Block pieces of the hand-built test streams.
#include "stream_builder.h"

#include <vector>

namespace burnlet::samples {

StreamBuilder& StreamBuilder::Bits(std::uint32_t value, unsigned count) {
  writer_.Put(value, count);
  return *this;
}

StreamBuilder& StreamBuilder::Single(unsigned value, unsigned bits) {
  // Writes a zero count in the given width and then the value in that same width. For example,
  // Single(10, 5) sends five 0 bits and then 10 in five bits.
  return Bits(0, bits).Bits(value, bits);
}

StreamBuilder& StreamBuilder::SmallLength(unsigned length) {
  // Lengths 0 to 6 fit in the 3 bits. From 7 up, the code sends 7, one 1 bit for each step past 7,
  // then a closing 0. So 9 becomes 7, 1, 1, 0, and exactly 7 becomes 7, 0.
  if (length < 7) return Bits(length, 3);
  Bits(7, 3);
  for (unsigned k = 7; k < length; ++k) Bits(1, 1);
  return Bits(0, 1);
}

StreamBuilder& StreamBuilder::SmallTree(std::initializer_list<unsigned> lengths,
                                        unsigned countBits, bool zeroRun) {
  const std::vector<unsigned> list(lengths);
  Bits(static_cast<std::uint32_t>(list.size()), countBits);
  for (std::size_t i = 0; i < list.size();) {
    SmallLength(list[i++]);
    // After the third length, up to three following zeros are counted, consumed and sent as one
    // 2-bit count. For example, {4,4,4,0,0,5} sends 4, 4, 4, the count 2, then 5.
    if (zeroRun && i == 3) {
      unsigned zeros = 0;
      while (zeros < 3 && i < list.size() && list[i] == 0) ++zeros, ++i;
      Bits(zeros, 2);
    }
  }
  return *this;
}

StreamBuilder& StreamBuilder::LiteralBlock(
    std::span<const std::uint8_t> bytes) {
  // Every literal/length entry sent is the length-tree symbol 10 (length 8),
  // through a one-symbol length tree: 256 entries, no bits each.
  BlockCount(static_cast<std::uint16_t>(bytes.size()));
  SingleLengthTree(10);
  // The entry count, 256, is sent in 9 bits.
  Bits(256, 9);
  SingleDistanceTree(0);
  // Each byte goes out as its own 8-bit code.
  for (std::uint8_t b : bytes) Bits(b, 8);
  return *this;
}

StreamBuilder& StreamBuilder::RunBlock(std::uint16_t count, unsigned symbol,
                                       unsigned distanceSymbol,
                                       std::initializer_list<unsigned> extras) {
  BlockCount(count);
  SingleLengthTree(0);
  SingleSymbolTree(symbol);
  SingleDistanceTree(distanceSymbol);
  // Each extra takes distanceSymbol - 1 bits, so distance symbol 3 gives 2 bits per copy.
  for (unsigned extra : extras) Bits(extra, distanceSymbol - 1);
  return *this;
}

void AppendCopy(std::vector<std::uint8_t>& out, std::size_t distance,
                std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    // Copies one byte at a time, so a distance shorter than the length repeats the pattern. "ab"
    // with distance 2 and length 5 becomes "abababa".
    out.push_back(out[out.size() - distance]);
  }
}

}  // namespace burnlet::samples
