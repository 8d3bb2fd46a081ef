// The symbols of the stream before they are coded: a literal byte, or a
// match given by its length symbol and its distance less one.
#pragma once

#include <cstdint>

namespace burnlet::pack {

inline constexpr unsigned kSymbolCount = 510;      // 256 literals, 254 lengths
inline constexpr unsigned kMatchLengthBias = 253;  // symbol = length + bias
inline constexpr unsigned kDistanceSymbolCount = 13;

struct Token {
  std::uint16_t symbol;    // 0..255 literal, 256..509 match length + 253
  std::uint16_t distance;  // for a match: bytes back less one, 0..4095

  static Token Literal(std::uint8_t byte) { return {byte, 0}; }
  static Token Copy(unsigned length, unsigned distance) {
    return {static_cast<std::uint16_t>(length + kMatchLengthBias),
            static_cast<std::uint16_t>(distance - 1)};
  }
  bool IsMatch() const { return symbol >= 256; }
};

// The distance symbol of a distance value: 0 for 0, else its bit length;
// symbol j > 1 carries j - 1 extra bits.
inline unsigned DistanceSymbol(unsigned value) {
  unsigned j = 0;
  while (value >> j) ++j;
  return j;
}

}  // namespace burnlet::pack
