// Hand-built packed streams for the decoder tests: a bit writer with the
// pieces of a block (counts, tree descriptions in their one-symbol or listed
// form) so that each test spells out exactly the bits it is about.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "bit_writer.h"

namespace burnlet::samples {

class StreamBuilder {
 public:
  StreamBuilder& Bits(std::uint32_t value, unsigned count);

  // Block header pieces.
  StreamBuilder& BlockCount(std::uint16_t count) { return Bits(count, 16); }
  // A tree in its one-symbol form: a count of 0, then the symbol.
  StreamBuilder& SingleLengthTree(unsigned t) { return Single(t, 5); }
  StreamBuilder& SingleSymbolTree(unsigned s) { return Single(s, 9); }
  StreamBuilder& SingleDistanceTree(unsigned j) { return Single(j, 4); }
  // One code length as the small trees send it: 3 bits, from 7 up with one
  // 1 bit per step and a closing 0.
  StreamBuilder& SmallLength(unsigned length);
  // A small tree's count and lengths; with zeroRun the 2-bit zero count
  // after the third length is written from the list (which must hold the
  // zeros it stands for, and they are skipped).
  StreamBuilder& SmallTree(std::initializer_list<unsigned> lengths,
                           unsigned countBits, bool zeroRun);

  // A whole block of literals whose literal/length code gives each of the
  // 256 bytes an 8-bit code equal to its value.
  StreamBuilder& LiteralBlock(std::span<const std::uint8_t> bytes);
  // A block of count copies of one symbol (no code bits). For a match
  // symbol, distance symbol j and, per copy, its j - 1 extra bits.
  StreamBuilder& RunBlock(std::uint16_t count, unsigned symbol,
                          unsigned distanceSymbol = 0,
                          std::initializer_list<unsigned> extras = {});

  std::vector<std::uint8_t> Bytes() { return writer_.Finish(); }

 private:
  StreamBuilder& Single(unsigned value, unsigned bits);
  pack::BitWriter writer_;
};

// Reference LZ copy: appends length bytes from distance bytes back.
void AppendCopy(std::vector<std::uint8_t>& out, std::size_t distance,
                std::size_t length);

}  // namespace burnlet::samples
