// The decoder on hand-built streams: the format's edge cases, progress
// marks, and the bytes a last match runs over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "edge_streams.h"
#include "stream_builder.h"

namespace burnlet {
namespace {

using samples::DecodeRun;
using samples::DecodeStream;
using samples::StreamBuilder;

TEST(DecoderStreamTest, EdgeCaseStreamsDecodeToTheirBytes) {
  for (const samples::EdgeStream& edge : samples::EdgeStreams()) {
    SCOPED_TRACE(edge.name);
    const DecodeRun run = DecodeStream(edge.stream, edge.decodedSize);
    ASSERT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::equal(edge.expected.begin(), edge.expected.end(),
                           run.decoded.begin()));
    EXPECT_EQ(run.decoded[edge.expected.size()], samples::kUntouched);
  }
}

TEST(DecoderStreamTest, OneProgressMarkPerPageStartedOrFull) {
  struct Case {
    std::uint16_t size;
    std::string marks;
  };
  const Case cases[] = {
      {1, "."},     {4095, "."},  {4096, "."},
      {4097, ".."}, {8192, ".."}, {8193, "..."},
  };
  for (const Case& c : cases) {
    auto stream = StreamBuilder().RunBlock(c.size, 'z').Bytes();
    const DecodeRun run = DecodeStream(stream, c.size);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.err, c.marks) << "size " << c.size;
  }
}

// The bytes a last match writes past the decoded size count as output: a
// page they start gets its mark.
TEST(DecoderStreamTest, BytesPastTheDecodedSizeGetTheirMark) {
  const auto start = samples::Pattern(4090);
  auto stream =
      StreamBuilder().LiteralBlock(start).RunBlock(1, 256 + 253, 0).Bytes();
  EXPECT_EQ(DecodeStream(stream, 4096).err, "..");
  EXPECT_EQ(DecodeStream(stream, 4090).err, ".");
}

TEST(DecoderStreamTest, NothingDecodedForASizeOfZero) {
  auto stream = StreamBuilder().RunBlock(1, 'z').Bytes();
  const DecodeRun run = DecodeStream(stream, 0);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.decoded[0], samples::kUntouched);
}

}  // namespace
}  // namespace burnlet
