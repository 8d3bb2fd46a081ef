// The packer's encoder: length-limited optimal codes, and streams that our
// decoder turns back into the input for any block size and search depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "decode_harness.h"
#include "huffman_code.h"
#include "sample_images.h"
#include "stream_encoder.h"

namespace burnlet {
namespace {

using pack::LimitedCodeLengths;

// Sum over symbols of 2^(16 - length): exactly 2^16 for a complete code.
std::uint64_t KraftSum(const std::vector<std::uint8_t>& lengths) {
  std::uint64_t sum = 0;
  for (std::uint8_t l : lengths) {
    if (l > 0) sum += std::uint64_t{1} << (16 - l);
  }
  return sum;
}

std::uint64_t Cost(const std::vector<std::uint32_t>& frequencies,
                   const std::vector<std::uint8_t>& lengths) {
  std::uint64_t cost = 0;
  for (std::size_t s = 0; s < frequencies.size(); ++s) {
    cost += std::uint64_t{frequencies[s]} * lengths[s];
  }
  return cost;
}

// The cost of an unlimited Huffman code: the sum of all merged weights.
std::uint64_t HuffmanCost(const std::vector<std::uint32_t>& frequencies) {
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>>
      heap;
  for (std::uint32_t f : frequencies) {
    if (f > 0) heap.push(f);
  }
  std::uint64_t cost = 0;
  while (heap.size() > 1) {
    const std::uint64_t a = heap.top();
    heap.pop();
    const std::uint64_t b = heap.top();
    heap.pop();
    cost += a + b;
    heap.push(a + b);
  }
  return cost;
}

TEST(HuffmanCodeTest, LengthsAreOptimalWhenTheLimitDoesNotBind) {
  // Weights within 1:50 keep an unlimited code well within 16 bits.
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::uint32_t> frequencies(510);
    for (auto& f : frequencies) {
      f = static_cast<std::uint32_t>(rng() % 4 == 0 ? 0 : 1 + rng() % 50);
    }
    const auto lengths = LimitedCodeLengths(frequencies, 16);
    EXPECT_EQ(KraftSum(lengths), 1u << 16);
    EXPECT_EQ(Cost(frequencies, lengths), HuffmanCost(frequencies));
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
      EXPECT_EQ(lengths[s] == 0, frequencies[s] == 0);
    }
  }
}

TEST(HuffmanCodeTest, SkewedFrequenciesStayWithinSixteenBits) {
  // Fibonacci weights would give an unlimited code 29 bits deep.
  std::vector<std::uint32_t> frequencies = {1, 1};
  while (frequencies.size() < 30) {
    frequencies.push_back(frequencies[frequencies.size() - 1] +
                          frequencies[frequencies.size() - 2]);
  }
  const auto lengths = LimitedCodeLengths(frequencies, 16);
  EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 16);
  EXPECT_EQ(KraftSum(lengths), 1u << 16);
}

TEST(HuffmanCodeTest, FewUsedSymbols) {
  using Lengths = std::vector<std::uint8_t>;
  EXPECT_EQ(LimitedCodeLengths(std::vector<std::uint32_t>{0, 0, 0}, 16),
            (Lengths{0, 0, 0}));
  EXPECT_EQ(LimitedCodeLengths(std::vector<std::uint32_t>{0, 5, 0}, 16),
            (Lengths{0, 1, 0}));
  EXPECT_EQ(LimitedCodeLengths(std::vector<std::uint32_t>{9, 0, 1}, 16),
            (Lengths{1, 0, 1}));
}

TEST(HuffmanCodeTest, CanonicalCodesGoByLengthThenSymbol) {
  EXPECT_EQ(pack::CanonicalCodes(std::vector<std::uint8_t>{2, 1, 3, 0, 3}),
            (std::vector<std::uint16_t>{0b10, 0b0, 0b110, 0, 0b111}));
}

// Data with matches at the window's full reach: a random 4096-byte run,
// repeated, so the only matches are exactly 4096 back.
std::vector<std::uint8_t> RepeatedWindow() {
  auto block = samples::RandomBytes(4096, 3);
  std::vector<std::uint8_t> data;
  for (int k = 0; k < 5; ++k)
    data.insert(data.end(), block.begin(), block.end());
  return data;
}

TEST(StreamEncoderTest, OurDecoderGivesBackTheInput) {
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {7},
      samples::RandomBytes(20000),
      samples::RepetitiveBytes(100000),
      RepeatedWindow(),
      samples::FirmwareLikeImage(300000, 5),
  };
  const pack::EncoderOptions options[] = {
      {},
      {.searchDepth = 1, .blockSymbols = 1, .optimalPasses = 0},
      {.searchDepth = 8, .blockSymbols = 777, .optimalPasses = 2},
      {.searchDepth = 4096, .blockSymbols = 65535, .optimalPasses = 0},
  };
  for (const auto& input : inputs) {
    for (const auto& option : options) {
      SCOPED_TRACE(testing::Message()
                   << input.size() << " bytes, depth " << option.searchDepth
                   << ", block " << option.blockSymbols << ", passes "
                   << option.optimalPasses);
      const auto stream = pack::EncodeStream(input, option);
      const auto run = samples::DecodeStream(
          stream, static_cast<std::uint32_t>(input.size()));
      ASSERT_TRUE(run.ok) << run.out;
      EXPECT_TRUE(std::equal(input.begin(), input.end(), run.decoded.begin()));
    }
  }
}

TEST(StreamEncoderTest, RepeatsCompressToAFractionOfTheirSize) {
  // Not a figure to tune to: a guard against an encoder that stops finding
  // matches (the stream would still decode).
  EXPECT_LT(pack::EncodeStream(RepeatedWindow()).size(), 2 * 4096u);
  EXPECT_LT(pack::EncodeStream(samples::RepetitiveBytes(100000)).size(), 2000u);
}

}  // namespace
}  // namespace burnlet
