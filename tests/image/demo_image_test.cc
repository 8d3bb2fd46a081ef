// The demo image: the same bytes every time, the checksum rule holds, the
// family C reference bytes are 0, and it looks like firmware rather than
// like nothing or noise.
#include "demo_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "image/firmware.h"

namespace burnlet {
namespace {

// Bits of information per byte, counting bytes alone.
double ByteEntropy(const std::vector<std::uint8_t>& bytes) {
  std::array<double, 256> counts{};
  for (std::uint8_t b : bytes) counts[b] += 1;
  double bits = 0;
  for (double count : counts) {
    if (count == 0) continue;
    const double p = count / static_cast<double>(bytes.size());
    bits -= p * std::log2(p);
  }
  return bits;
}

std::size_t LongestRun(const std::vector<std::uint8_t>& bytes) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    run = (i > 0 && bytes[i] == bytes[i - 1]) ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(DemoImage, IsTheSameEveryTimeAndHoldsTheChecksumRule) {
  for (std::size_t length :
       {kDemoImageMinLength, std::size_t{0x1C0000}, kDemoImageMaxLength}) {
    const auto image = MakeDemoImage(length);
    ASSERT_EQ(image.size(), length);
    EXPECT_EQ(image, MakeDemoImage(length)) << length;
    EXPECT_TRUE(ImageChecksumRule(image)) << length;
    EXPECT_EQ(image[0x19FFEE], 0) << length;
    if (length > 0x1B0017) {
      EXPECT_EQ(image[0x1B0017], 0) << length;
    }
    EXPECT_FALSE(HasPackedSignature(image));
  }
}

TEST(DemoImage, LongerImagesKeepTheMainImage) {
  const auto main = MakeDemoImage(kDemoImageMinLength);
  const auto longer = MakeDemoImage(0x1C0000);
  EXPECT_TRUE(std::equal(main.begin(), main.end(), longer.begin()));
}

TEST(DemoImage, LooksLikeFirmware) {
  const auto image = MakeDemoImage(kDemoImageMinLength);
  // Random bytes carry close to 8 bits each, a constant fill none; code,
  // tables and text lie between.
  const double entropy = ByteEntropy(image);
  EXPECT_GT(entropy, 3.0);
  EXPECT_LT(entropy, 7.0);
  // Erased-flash padding makes long runs.
  EXPECT_GE(LongestRun(image), 0x100u);
  const std::string text(image.begin(), image.end());
  EXPECT_NE(text.find("BURNLET DEMO FIRMWARE"), std::string::npos);
}

}  // namespace
}  // namespace burnlet
