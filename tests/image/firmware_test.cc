// The descriptor's fields and conversion, revision values, model families,
// packed detection and the checksum rule.
#include "image/firmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/family_table.h"

namespace burnlet {
namespace {

// Every field holds a value that a wrong offset, width or byte order would
// read differently.
constexpr std::array<std::uint8_t, kDescriptorSize> kDescriptorBytes = {
    0x01,                                      // SkipBrandCheck
    0x0C,                                      // CommitMode
    0xEE, 0xEE,                                // spare
    'P',  'R',  'B',  '-',  '6', '4', '4', 0,  // ModelName
    't',  'a',  '3',  '4',                     // Revision
    0x00,                                      // NUL
    0x12, 0x34,                                // ImageStart
    0x00, 0x1A, 0x01, 0x00,                    // ImageLength
    0x80, 0x01,                                // BlockSize
    0xDE, 0xAD, 0xBE, 0xEF,                    // reserved number
    0x77,                                      // reserved byte
    0x01, 0x2C,                                // TimeoutSeconds
};

TEST(FirmwareDescriptor, ReadsTheFieldsAtTheirOffsets) {
  const FirmwareDescriptor d(kDescriptorBytes);
  EXPECT_EQ(d.SkipBrandCheck(), 0x01);
  EXPECT_EQ(d.CommitMode(), 0x0C);
  EXPECT_EQ(d.ModelName(), "PRB-644");
  EXPECT_EQ(d.Revision(), (std::array<char, 4>{'t', 'a', '3', '4'}));
  EXPECT_EQ(d.RevisionText(), "ta34");
}

// The numbers read 0 until they are converted. ConvertTimeout converts only the timeout, and
// ConvertImageNumbers converts the start, length, block size and reserved number but leaves the
// timeout as it was.
TEST(FirmwareDescriptor, ConvertsBigEndianNumbersAtTheirStatedPoints) {
  FirmwareDescriptor d(kDescriptorBytes);
  EXPECT_EQ(d.TimeoutSeconds(), 0u);
  EXPECT_EQ(d.ImageLength(), 0u);

  d.ConvertTimeout();
  // 0x01 0x2C read big-endian is 0x012C, which is 300.
  EXPECT_EQ(d.TimeoutSeconds(), 300u);
  EXPECT_EQ(d.ImageStart(), 0u);
  EXPECT_EQ(d.ImageLength(), 0u);
  EXPECT_EQ(d.BlockSize(), 0u);

  d.ConvertImageNumbers();
  EXPECT_EQ(d.ImageStart(), 0x1234u);
  EXPECT_EQ(d.ImageLength(), 0x001A0100u);
  EXPECT_EQ(d.BlockSize(), 0x8001u);
  EXPECT_EQ(d.Reserved(), 0xDEADBEEFu);
  EXPECT_EQ(d.TimeoutSeconds(), 300u);
}

TEST(FirmwareDescriptor, TextsStayInsideTheirFieldsWithoutTheirNul) {
  auto bytes = kDescriptorBytes;
  // The ModelName field is the 8 bytes from offset 4. With no NUL in it, the name is all 8 bytes
  // and does not run into the Revision. Offset 16 is the NUL after the Revision, which stays 4
  // characters without it.
  std::copy_n("PRB-6449", 8, bytes.begin() + 4);  // no NUL in ModelName
  bytes[16] = 'X';                                // no NUL after Revision
  const FirmwareDescriptor d(bytes);
  EXPECT_EQ(d.ModelName(), "PRB-6449");
  EXPECT_EQ(d.RevisionText(), "ta34");
}

TEST(FirmwareDescriptor, ModelNameEndsAtItsNul) {
  auto bytes = kDescriptorBytes;
  // The NUL at the name's fourth byte ends it, and the bytes after the NUL are ignored.
  std::copy_n("PRA\0-53", 7, bytes.begin() + 4);
  EXPECT_EQ(FirmwareDescriptor(bytes).ModelName(), "PRA");
}

TEST(RevisionValues, NumberIsTenTimesTensPlusUnitsInEightBits) {
  struct Case {
    char tens, units;
    std::uint8_t number;
  };
  // The arithmetic is on the raw character codes. Non-digits are not refused; they just give a
  // value that wraps modulo 256.
  const Case cases[] = {
      {'0', '0', 0},     {'9', '9', 99},
      {'3', '4', 34},    {'0', 'A', 17},  // 10 * 0 + ('A' - '0')
      {'A', '0', 170},                    // 10 * 17
      {'/', '/', 245},                    // 10 * -1 - 1, modulo 256
      {'z', 'z', 46},                     // 10 * 74 + 74 = 814, modulo 256
      {'\xFF', '0', 22},  // a byte above 0x7F: 10 * 207, modulo 256
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RevisionNumber(c.tens, c.units), c.number)
        << "'" << c.tens << c.units << "'";
  }
}

TEST(RevisionValues, LettersAreUpperCasedByPlainAsciiRules) {
  // Only 'a' to 'z' change. The neighbours '`' and '{', digits and bytes above 0x7F are returned
  // as they are.
  const std::pair<char, char> cases[] = {
      {'a', 'A'}, {'z', 'Z'},       {'T', 'T'},       {'`', '`'}, {'{', '{'},
      {'5', '5'}, {'\xE4', '\xE4'}, {'\xFF', '\xFF'}, {'@', '@'},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(AsciiUpper(in), out) << static_cast<int>(in);
  }
}

TEST(ModelFamilies, MatchTheWholeNameCaseSensitive) {
  const std::pair<std::string, ModelFamily> cases[] = {
      {"PRA-531", ModelFamily::A},     {"PRA-536", ModelFamily::A},
      {"PRB-641", ModelFamily::B},     {"PRB-644", ModelFamily::B},
      {"PRB-646", ModelFamily::B},     {"PRC-751", ModelFamily::C},
      {"PRC-754", ModelFamily::C},     {"PRA-537", ModelFamily::None},
      {"PRC-755", ModelFamily::None},  {"prb-644", ModelFamily::None},
      {"PRB-64", ModelFamily::None},   {"PRB-6444", ModelFamily::None},
      {"PRB-644 ", ModelFamily::None}, {"", ModelFamily::None},
  };
  for (const auto& [name, family] : cases) {
    EXPECT_EQ(FamilyOf(name), family) << name;
  }
}

TEST(ModelFamilies, SecondRegionModes) {
  // All 256 modes are tried. Only 1, 4, 5, 9 and 12 select the second region.
  for (unsigned mode = 0; mode < 256; ++mode) {
    const bool expected =
        mode == 1 || mode == 4 || mode == 5 || mode == 9 || mode == 12;
    EXPECT_EQ(SelectsSecondRegion(static_cast<std::uint8_t>(mode)), expected)
        << mode;
  }
}

std::vector<std::uint8_t> ImageStartingWith(std::string_view start) {
  // The start is copied over 64 bytes of 0x5A, so it must be at most 64 bytes long. Any bytes
  // after it are 0x5A, never the signature's characters.
  std::vector<std::uint8_t> image(64, 0x5A);
  std::copy(start.begin(), start.end(), image.begin());
  return image;
}

TEST(PackedDetection, NeedsAllFourteenSignatureBytes) {
  EXPECT_TRUE(HasPackedSignature(ImageStartingWith("KOT PRB643 VX ")));
  // A byte following the 14 signature bytes does not affect detection.
  EXPECT_TRUE(HasPackedSignature(ImageStartingWith("KOT PRB643 VX \x01")));
  // The first 13 match, the 14th (the trailing space) does not.
  EXPECT_FALSE(HasPackedSignature(ImageStartingWith("KOT PRB643 VX")));
  EXPECT_FALSE(HasPackedSignature(ImageStartingWith("KOT PRB643 VX_")));
  EXPECT_FALSE(HasPackedSignature(ImageStartingWith("kOT PRB643 VX ")));
  EXPECT_FALSE(HasPackedSignature(ImageStartingWith("")));
}

TEST(PackedDetection, AnImageShorterThanTheSignatureIsNotPacked) {
  const std::string_view partial = "KOT PRB643 VX";
  // The 13-byte image is shorter than the signature, so it must be reported as not packed rather
  // than be read past its end.
  const std::vector<std::uint8_t> image(partial.begin(), partial.end());
  EXPECT_FALSE(HasPackedSignature(image));
}

// The rule read straight from its definition, one word at a time.
std::uint16_t ReferenceSum(const std::vector<std::uint8_t>& image,
                           bool bigEndian = true) {
  // The 32-bit sum may wrap on large images. That is harmless, because only its low 16 bits are
  // kept and 2^32 is a multiple of 2^16, so the result is the word sum modulo 0x10000.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kChecksumRange; i += 2) {
    const std::uint32_t high = image[bigEndian ? i : i + 1];
    const std::uint32_t low = image[bigEndian ? i + 1 : i];
    sum += high << 8 | low;
  }
  return static_cast<std::uint16_t>(sum);
}

void PutWord(std::vector<std::uint8_t>& image, std::size_t offset,
             std::uint16_t word, bool bigEndian = true) {
  // Big-endian puts the high byte at the offset. Little-endian puts it one byte later.
  image[offset + (bigEndian ? 0 : 1)] = static_cast<std::uint8_t>(word >> 8);
  image[offset + (bigEndian ? 1 : 0)] = static_cast<std::uint8_t>(word);
}

// An image of pseudo-random bytes whose checksum word makes the rule hold
// (big-endian, or little-endian for the test that the two differ).
std::vector<std::uint8_t> ImageWithChecksum(std::size_t size,
                                            std::uint32_t seed,
                                            bool bigEndian = true) {
  std::vector<std::uint8_t> image(size);
  for (auto& byte : image) {
    // A linear congruential step: the top byte of each new state becomes the next image byte, so a
    // seed always gives the same image.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  // The word is zeroed first so the sum covers every other word. Then 0x10000 minus that sum
  // brings the total to 0 modulo 0x10000, and a sum of 0 gives 0x10000, which truncates to a word
  // of 0.
  PutWord(image, kChecksumWordOffset, 0, bigEndian);
  const auto word =
      static_cast<std::uint16_t>(0x10000 - ReferenceSum(image, bigEndian));
  PutWord(image, kChecksumWordOffset, word, bigEndian);
  return image;
}

TEST(ImageChecksumRule, SumsAgreeWithTheWordByWordDefinition) {
  std::vector<std::vector<std::uint8_t>> images = {
      ImageWithChecksum(kMainImageSize, 1),
      ImageWithChecksum(kChecksumRange, 2),
      std::vector<std::uint8_t>(kMainImageSize, 0xFF),  // largest byte sums
      std::vector<std::uint8_t>(kMainImageSize, 0x00),
  };
  // The single 0x01 in the last counted byte is the low byte of the last word, so the zero image
  // sums to exactly 1.
  images.back()[kChecksumRange - 1] = 0x01;  // the last byte counted
  for (const auto& image : images) {
    EXPECT_EQ(ImageChecksumSum(image), ReferenceSum(image));
  }
}

TEST(ImageChecksumRule, HoldsForACorrectWordAndFailsForOneOffByOne) {
  auto image = ImageWithChecksum(kMainImageSize, 7);
  ASSERT_TRUE(ImageChecksumRule(image));
  const std::uint16_t word = static_cast<std::uint16_t>(
      image[kChecksumWordOffset] << 8 | image[kChecksumWordOffset + 1]);
  // A word changed by plus or minus 1 moves the sum to 1 or 0xFFFF, never 0.
  for (int delta : {+1, -1}) {
    auto changed = image;
    PutWord(changed, kChecksumWordOffset,
            static_cast<std::uint16_t>(word + delta));
    EXPECT_FALSE(ImageChecksumRule(changed)) << delta;
  }
}

TEST(ImageChecksumRule, CountsTheFirstAndLastBytesOfTheRange) {
  // Offsets 0 and 1 make the first word, and the last two offsets make the last word. Flipping the
  // low bit changes the sum by 0x100 for a high byte and by 1 for a low byte.
  for (std::size_t offset : {std::size_t{0}, std::size_t{1}, kChecksumRange - 2,
                             kChecksumRange - 1}) {
    auto image = ImageWithChecksum(kMainImageSize, 11);
    image[offset] ^= 0x01;
    EXPECT_FALSE(ImageChecksumRule(image)) << offset;
  }
}

TEST(ImageChecksumRule, IgnoresBytesFrom0x19FFFCOn) {
  auto image = ImageWithChecksum(0x200000, 3);
  // The image is not resealed after these changes: bytes from kChecksumRange on are outside the
  // sum.
  std::fill(image.begin() + kChecksumRange, image.end(), 0xA5);
  EXPECT_TRUE(ImageChecksumRule(image));
  image[kChecksumRange] ^= 0xFF;
  image[kChecksumRange + 3] ^= 0x0F;
  EXPECT_TRUE(ImageChecksumRule(image));
}

TEST(ImageChecksumRule, ALittleEndianSumIsNotAccepted) {
  // Sealed with little-endian words, the image sums to 0 only when read little-endian, and the
  // big-endian rule refuses it.
  const auto image = ImageWithChecksum(kMainImageSize, 5, false);
  ASSERT_EQ(ReferenceSum(image, false), 0);
  EXPECT_FALSE(ImageChecksumRule(image));
}

TEST(ImageChecksumRule, AnImageShorterThanTheRangeNeverHolds) {
  // An all-zero image sums to 0. The refusal therefore comes from the image being two bytes short
  // of the range, not from its sum.
  const std::vector<std::uint8_t> zeros(kChecksumRange - 2, 0);
  EXPECT_FALSE(ImageChecksumRule(zeros));
}

}  // namespace
}  // namespace burnlet
