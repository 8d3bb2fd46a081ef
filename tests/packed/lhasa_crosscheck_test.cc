// Our packer's streams decoded by an independent decoder of the same format
// (lhasa's "-lh4-" method) and by ours; both must give back the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "edge_streams.h"
#include "lhasa_reference.h"
#include "sample_images.h"
#include "stream_encoder.h"

namespace burnlet {
namespace {

// lhasa's output for the stream, as long as lhasa made it.
std::vector<std::uint8_t> DecodeWithLhasa(std::span<const std::uint8_t> stream,
                                          std::size_t size) {
  std::vector<std::uint8_t> out(size);
  out.resize(testing::DecodeWithLhasa(stream, out));
  return out;
}

TEST(LhasaCrossCheckTest, BothDecodersGiveBackTheOriginal) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
  };
  const Case cases[] = {
      {"one byte", {0x42}},
      {"tiny file", {'K', 'O', 'T', '\n', 'K', 'O', 'T', '\n', 'x'}},
      {"random bytes", samples::RandomBytes(300000)},
      {"highly repetitive", samples::RepetitiveBytes(500000)},
      {"one byte value", std::vector<std::uint8_t>(200000, 0xFF)},
      {"firmware-like image", samples::FirmwareLikeImage(0x1A0000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stream = pack::EncodeStream(c.data);
    const auto size = static_cast<std::uint32_t>(c.data.size());

    EXPECT_TRUE(DecodeWithLhasa(stream, size) == c.data);

    const samples::DecodeRun ours = samples::DecodeStream(stream, size);
    EXPECT_TRUE(ours.ok);
    EXPECT_EQ(ours.out, "");
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), ours.decoded.begin()));
  }
}

// The hand-built edge-case streams, as far as the independent decoder reads
// the format: it ends a stream at a block count of 0 and refuses a distance
// list longer than 13, both of which the updater's decoder reads (its own
// tests cover them) and our packer never writes.
TEST(LhasaCrossCheckTest, EdgeCaseStreamsDecodeAlike) {
  const std::set<std::string> beyond = {
      "block count 0 stands for 65536 symbols",
      "distance tree of 14",
      "distance tree of 15",
  };
  for (const samples::EdgeStream& edge : samples::EdgeStreams()) {
    if (beyond.count(edge.name) > 0) continue;
    SCOPED_TRACE(edge.name);
    const auto decoded = DecodeWithLhasa(edge.stream, edge.decodedSize);
    ASSERT_EQ(decoded.size(), edge.decodedSize);
    EXPECT_TRUE(
        std::equal(decoded.begin(), decoded.end(), edge.expected.begin()));
  }
}

}  // namespace
}  // namespace burnlet
