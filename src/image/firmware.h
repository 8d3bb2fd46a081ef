// The carried firmware: the embedded layout (marker, 2 MiB image slot,
// 32-byte descriptor), the descriptor's fields and their conversion, the
// revision values, packed detection and the image checksum rule. The model
// families are the family table's (image/family_table.h). The core is handed
// spans of the slot and the descriptor; it never reads the embedded symbols
// itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace burnlet {

inline constexpr std::string_view kImageMarker = "[[[-->";
inline constexpr std::size_t kImageSlotSize = 0x200000;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kMainImageSize = 0x1A0000;
inline constexpr std::size_t kChecksumRange = 0x19FFFC;
inline constexpr std::size_t kChecksumWordOffset = 0x19FFFA;
inline constexpr std::string_view kPackedSignature = "KOT PRB643 VX ";
inline constexpr std::uint8_t kPackedModeRaw = 1;
inline constexpr std::uint8_t kPackedModePacked = 3;

using ImageSlotView = std::span<const std::uint8_t, kImageSlotSize>;
using DescriptorView = std::span<const std::uint8_t, kDescriptorSize>;

// The 32-byte build-time record. Text fields are kept as stored; the numbers
// are converted from big-endian by the two Convert steps, which the start-up
// runs at its stated points (the timeout before the device scan, the image
// numbers after the administrator question). Until then they read 0.
class FirmwareDescriptor {
 public:
  explicit FirmwareDescriptor(DescriptorView bytes);

  std::uint8_t SkipBrandCheck() const { return bytes_[0]; }
  std::uint8_t CommitMode() const { return bytes_[1]; }
  // ModelName up to its NUL (at most 8 bytes).
  std::string_view ModelName() const;
  // The four Revision characters as stored.
  std::array<char, 4> Revision() const;
  // Revision up to its terminating NUL (at most its four characters), as the
  // window shows it.
  std::string_view RevisionText() const;

  void ConvertTimeout();
  void ConvertImageNumbers();

  std::uint32_t ImageStart() const { return imageStart_; }
  std::uint32_t ImageLength() const { return imageLength_; }
  std::uint32_t BlockSize() const { return blockSize_; }
  std::uint32_t TimeoutSeconds() const { return timeoutSeconds_; }
  // The 4-byte reserved number at offset 25: converted with the image
  // numbers, never used by the update.
  std::uint32_t Reserved() const { return reserved_; }

  DescriptorView Bytes() const { return bytes_; }

 private:
  DescriptorView bytes_;
  std::uint32_t imageStart_ = 0;
  std::uint32_t imageLength_ = 0;
  std::uint32_t blockSize_ = 0;
  std::uint32_t timeoutSeconds_ = 0;
  std::uint32_t reserved_ = 0;
};

// Plain-ASCII upper case (a..z only).
char AsciiUpper(char c);

// 10 * (tens - '0') + (units - '0'), kept in 8 bits; no digit check.
std::uint8_t RevisionNumber(char tens, char units);

// True when image bytes 0..13 equal the 14 signature characters. An image
// shorter than the signature is not packed.
bool HasPackedSignature(std::span<const std::uint8_t> image);

// The sum, modulo 65536, of the big-endian 16-bit words at offsets
// 0..0x19FFFB. The image must hold at least kChecksumRange bytes.
std::uint16_t ImageChecksumSum(std::span<const std::uint8_t> image);

// The big-endian 16-bit words at offsets 0..0x19FFFB sum to 0 mod 65536.
// An image shorter than kChecksumRange never holds the rule.
bool ImageChecksumRule(std::span<const std::uint8_t> image);

// The checksum word that makes the rule hold with the image's other bytes:
// the word at kChecksumWordOffset minus ImageChecksumSum. The image must
// hold at least kChecksumRange bytes.
std::uint16_t FittingChecksumWord(std::span<const std::uint8_t> image);

// Writes FittingChecksumWord at kChecksumWordOffset: what a builder of an
// image (the demo image, the tests' images) does so that the rule holds.
void SealChecksum(std::span<std::uint8_t> image);

}  // namespace burnlet
