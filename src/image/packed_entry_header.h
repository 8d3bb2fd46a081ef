// The layout of a packed entry's 48-byte header, in one place for all that
// reads or writes one: the program's entry selection, the build step's
// checks and the packer's writer and lister. An entry is this header
// followed by its compressed stream; a second entry begins right behind the
// first one's stream. Bytes the layout does not name are not read.
#pragma once

#include <array>
#include <cstdint>

namespace burnlet::packed_header {

inline constexpr std::uint32_t kSize = 48;

// The signature (kPackedSignature) opens every entry; the program reads it
// only in the first, to tell a packed image from a raw one.
inline constexpr std::uint32_t kSignature = 0;

// The three hardware id bytes, in HardwareId order.
inline constexpr std::array<std::uint32_t, 3> kIdBytes = {14, 16, 18};

// Big-endian 32-bit sizes: what the stream unpacks to, and how many bytes
// of compressed stream follow the header.
inline constexpr std::uint32_t kDecodedSize = 20;
inline constexpr std::uint32_t kPackedSize = 26;

// The revision digits sit behind a marker byte somewhere in the version
// field: the last kVersionMarker among bytes kVersionFieldLast down to
// kVersionFieldStart. The version position is the byte after that marker,
// or kVersionFieldStart when the field holds none.
inline constexpr std::uint32_t kVersionFieldStart = 32;
inline constexpr std::uint32_t kVersionFieldLast = 47;
inline constexpr std::uint8_t kVersionMarker = 0xA3;

// The two revision digits, each stored bit-inverted, this far past the
// version position.
inline constexpr std::uint32_t kFirstDigit = 2;
inline constexpr std::uint32_t kLastDigit = 3;

// A header byte stored for a revision digit, and the digit it stands for.
inline constexpr std::uint8_t StoredDigit(char digit) {
  return static_cast<std::uint8_t>(~static_cast<std::uint8_t>(digit));
}
inline constexpr char DigitFrom(std::uint8_t stored) {
  return static_cast<char>(static_cast<std::uint8_t>(~stored));
}

}  // namespace burnlet::packed_header
