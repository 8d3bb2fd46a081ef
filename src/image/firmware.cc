// The carried firmware's fixed rules: descriptor fields and their
// conversion, revision values, packed detection and the image checksum.
#include "image/firmware.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "common/big_endian.h"

namespace burnlet {
namespace {

// Descriptor layout: offsets of the fields the program reads.
constexpr std::size_t kModelNameOffset = 4;
constexpr std::size_t kModelNameSize = 8;
constexpr std::size_t kRevisionOffset = 12;
constexpr std::size_t kRevisionSize = 4;
constexpr std::size_t kImageStartOffset = 17;
constexpr std::size_t kImageLengthOffset = 19;
constexpr std::size_t kBlockSizeOffset = 23;
constexpr std::size_t kReservedOffset = 25;
constexpr std::size_t kTimeoutOffset = 30;

// Text up to the first NUL inside a fixed-width field.
std::string_view FieldText(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string_view(reinterpret_cast<const char*>(field.data()),
                          static_cast<std::size_t>(end - field.begin()));
}

}  // namespace

FirmwareDescriptor::FirmwareDescriptor(DescriptorView bytes) : bytes_(bytes) {}

std::string_view FirmwareDescriptor::ModelName() const {
  return FieldText(bytes_.subspan(kModelNameOffset, kModelNameSize));
}

std::array<char, 4> FirmwareDescriptor::Revision() const {
  std::array<char, kRevisionSize> revision{};
  std::memcpy(revision.data(), bytes_.data() + kRevisionOffset,
              revision.size());
  return revision;
}

std::string_view FirmwareDescriptor::RevisionText() const {
  // Never more than the four characters, even when a damaged descriptor
  // lacks the NUL behind them.
  return FieldText(bytes_.subspan(kRevisionOffset, kRevisionSize));
}

void FirmwareDescriptor::ConvertTimeout() {
  timeoutSeconds_ = ReadBigEndian16(bytes_, kTimeoutOffset);
}

void FirmwareDescriptor::ConvertImageNumbers() {
  imageStart_ = ReadBigEndian16(bytes_, kImageStartOffset);
  imageLength_ = ReadBigEndian32(bytes_, kImageLengthOffset);
  blockSize_ = ReadBigEndian16(bytes_, kBlockSizeOffset);
  reserved_ = ReadBigEndian32(bytes_, kReservedOffset);
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint8_t RevisionNumber(char tens, char units) {
  // Unsigned arithmetic wraps modulo 2^32, a multiple of 256, so the low
  // byte is the 8-bit result whatever the characters are.
  const unsigned t = static_cast<unsigned char>(tens) - unsigned{'0'};
  const unsigned u = static_cast<unsigned char>(units) - unsigned{'0'};
  return static_cast<std::uint8_t>(10u * t + u);
}

bool HasPackedSignature(std::span<const std::uint8_t> image) {
  if (image.size() < kPackedSignature.size()) return false;
  return std::equal(kPackedSignature.begin(), kPackedSignature.end(),
                    image.begin(), [](char expected, std::uint8_t actual) {
                      return static_cast<std::uint8_t>(expected) == actual;
                    });
}

// The sum of big-endian words is 256 * (sum of even-offset bytes) + (sum of
// odd-offset bytes). Both byte sums are gathered eight bytes at a time in
// four 16-bit lanes of a 64-bit word, which keeps the loop as fast as a
// memory copy on every target without target-specific code. The lanes are
// folded before they can overflow.
std::uint16_t ImageChecksumSum(std::span<const std::uint8_t> image) {
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  constexpr std::uint64_t kAddLanes = 0x0001000100010001ull;
  // 64 rounds add at most 64 * 255 to a lane, so the fold's partial sums of
  // four lanes stay below 65536 and carry nothing across lanes.
  constexpr std::size_t kRoundsPerFold = 64;
  constexpr std::size_t kWord = sizeof(std::uint64_t);

  const std::uint8_t* bytes = image.data();
  const std::size_t words = kChecksumRange / kWord;
  std::uint32_t firstBytes = 0;   // bytes at offsets 0, 2, 4, 6 of a word
  std::uint32_t secondBytes = 0;  // bytes at offsets 1, 3, 5, 7
  for (std::size_t done = 0; done < words;) {
    const std::size_t rounds = std::min(kRoundsPerFold, words - done);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    for (std::size_t i = 0; i < rounds; ++i) {
      std::uint64_t word;
      std::memcpy(&word, bytes + (done + i) * kWord, kWord);
      first += word & kLowBytes;
      second += (word >> 8) & kLowBytes;
    }
    firstBytes += static_cast<std::uint32_t>((first * kAddLanes) >> 48);
    secondBytes += static_cast<std::uint32_t>((second * kAddLanes) >> 48);
    done += rounds;
  }
  // On a little-endian machine the low byte of each lane came first.
  if constexpr (std::endian::native == std::endian::big) {
    std::swap(firstBytes, secondBytes);
  }
  std::uint32_t sum = (firstBytes << 8) + secondBytes;
  for (std::size_t offset = words * kWord; offset < kChecksumRange;
       offset += 2) {
    sum += ReadBigEndian16(image, offset);
  }
  return static_cast<std::uint16_t>(sum);
}

bool ImageChecksumRule(std::span<const std::uint8_t> image) {
  return image.size() >= kChecksumRange && ImageChecksumSum(image) == 0;
}

std::uint16_t FittingChecksumWord(std::span<const std::uint8_t> image) {
  return static_cast<std::uint16_t>(
      ReadBigEndian16(image, kChecksumWordOffset) - ImageChecksumSum(image));
}

void SealChecksum(std::span<std::uint8_t> image) {
  const std::uint16_t word = FittingChecksumWord(image);
  image[kChecksumWordOffset] = static_cast<std::uint8_t>(word >> 8);
  image[kChecksumWordOffset + 1] = static_cast<std::uint8_t>(word);
}

}  // namespace burnlet
