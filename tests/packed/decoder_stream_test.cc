// The decoder on hand-built streams: one-symbol trees, the length tree's
// zero run, long distance-tree lists, long matches, the window wrapping,
// block counts of 0, progress marks and the bytes a last match runs over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "decode_harness.h"
#include "stream_builder.h"

namespace burnlet {
namespace {

using samples::AppendCopy;
using samples::DecodeRun;
using samples::DecodeStream;
using samples::StreamBuilder;

constexpr unsigned kMatch3 = 256;  // symbol of a match of length 3
constexpr unsigned MatchSymbol(unsigned length) { return length + 253; }

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t k = 0; k < size; ++k) {
    bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
  }
  return bytes;
}

void ExpectDecoded(const DecodeRun& run,
                   const std::vector<std::uint8_t>& want) {
  ASSERT_TRUE(run.ok) << run.out;
  EXPECT_EQ(run.out, "");
  ASSERT_GT(run.decoded.size(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), run.decoded.begin()));
  EXPECT_EQ(run.decoded[want.size()], samples::kUntouched);
}

TEST(DecoderStreamTest, OneSymbolTreesTakeNoCodeBits) {
  // Three 'A' literals, then three matches of length 3 whose distance
  // symbol is fixed (3: values 4..7) and whose 2 extra bits still follow.
  const std::vector<std::uint8_t> start = {'a', 'b', 'c', 'd', 'e'};
  auto stream = StreamBuilder()
                    .LiteralBlock(start)
                    .RunBlock(3, 'A')
                    .RunBlock(3, kMatch3, 3, {0, 3, 1})
                    .Bytes();
  std::vector<std::uint8_t> want = start;
  want.insert(want.end(), 3, 'A');
  AppendCopy(want, 5, 3);
  AppendCopy(want, 8, 3);
  AppendCopy(want, 6, 3);
  ExpectDecoded(DecodeStream(stream, 17), want);
}

// Length-tree lists whose literal/length code is sent in its one-symbol
// form: the list is read and built, but only its length in bits matters. A
// list read wrongly throws the bits that follow out of step.
TEST(DecoderStreamTest, LengthTreeListsEndWhereTheirCountSays) {
  const std::initializer_list<unsigned> lists[] = {
      {1, 1},              // count 2: no zero-run field
      {1, 1, 0},           // count 3: the field follows all the same (0)
      {1, 1, 0, 0, 0},     // run of 2 ends the list with its count
      {1, 0, 1, 0, 0},     // run of 2 after a zero
      {1, 1, 0, 0, 0, 0},  // run of 3 ends the list with its count
  };
  for (const auto& list : lists) {
    auto stream = StreamBuilder()
                      .BlockCount(3)
                      .SmallTree(list, 5, true)
                      .SingleSymbolTree('Z')
                      .SingleDistanceTree(0)
                      .BlockCount(1)
                      .SingleLengthTree(0)
                      .SingleSymbolTree('!')
                      .SingleDistanceTree(0)
                      .Bytes();
    SCOPED_TRACE(testing::Message() << "count " << list.size());
    ExpectDecoded(DecodeStream(stream, 4), {'Z', 'Z', 'Z', '!'});
  }
  // A run that reaches past the count ends the list too: count 4, a run of
  // 3 after the third length, and no fourth length follows.
  auto stream = StreamBuilder()
                    .BlockCount(1)
                    .Bits(4, 5)
                    .SmallLength(1)
                    .SmallLength(1)
                    .SmallLength(0)
                    .Bits(3, 2)
                    .SingleSymbolTree('Z')
                    .SingleDistanceTree(0)
                    .Bytes();
  ExpectDecoded(DecodeStream(stream, 1), {'Z'});
}

// A literal/length code of the sixteen bytes 'a'..'p', four bits each, sent
// through a length tree that has to skip three zero entries with its run.
TEST(DecoderStreamTest, LengthTreeZeroRunSkipsEntries) {
  // Length-tree symbols used: 2 (a run of 20 + 9 bits zero lengths) and 6
  // (length 4), one bit each. Entries 3, 4 and 5 are sent as the run of 3.
  StreamBuilder b;
  b.BlockCount(4).SmallTree({0, 0, 1, 0, 0, 0, 1}, 5, true);
  b.Bits('a' + 16, 9);             // entries up to 'p'
  b.Bits(0, 1).Bits('a' - 20, 9);  // 97 zero lengths
  for (int k = 0; k < 16; ++k) b.Bits(1, 1);
  b.SingleDistanceTree(0);
  for (char c : {'p', 'a', 'k', 'e'}) b.Bits(static_cast<unsigned>(c - 'a'), 4);
  ExpectDecoded(DecodeStream(b.Bytes(), 4), {'p', 'a', 'k', 'e'});
}

// Distance-tree counts of 14 and 15 send that many lengths; the tree is
// built from the first 13 (here: values 0 and 1, one bit each).
TEST(DecoderStreamTest, DistanceTreeListsOfFourteenAndFifteen) {
  const std::initializer_list<unsigned> lists[] = {
      {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
      {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3},
  };
  for (const auto& list : lists) {
    StreamBuilder b;
    b.LiteralBlock(std::vector<std::uint8_t>{'u', 'v'});
    b.BlockCount(3).SingleLengthTree(0).SingleSymbolTree(kMatch3);
    b.SmallTree(list, 4, false);
    b.Bits(0b101, 3);  // distances 2, 1, 2
    std::vector<std::uint8_t> want = {'u', 'v'};
    AppendCopy(want, 2, 3);
    AppendCopy(want, 1, 3);
    AppendCopy(want, 2, 3);
    SCOPED_TRACE(testing::Message() << "count " << list.size());
    ExpectDecoded(DecodeStream(b.Bytes(), 11), want);
  }
}

TEST(DecoderStreamTest, MatchOf256AtDistanceOneRepeatsTheLastByte) {
  auto stream = StreamBuilder()
                    .LiteralBlock(std::vector<std::uint8_t>{'P', 'Q'})
                    .RunBlock(1, MatchSymbol(256), 0)
                    .Bytes();
  std::vector<std::uint8_t> want = {'P'};
  want.insert(want.end(), 257, 'Q');
  ExpectDecoded(DecodeStream(stream, 258), want);
}

TEST(DecoderStreamTest, MatchSourceWrapsAroundTheWindow) {
  // 4106 bytes put the window at position 10: a match from 20 back starts
  // at window position 4086 and wraps to 0. Then a match from the full
  // 4096 bytes back (value 4095: symbol 12, 11 extra bits).
  const auto start = Pattern(4106);
  auto stream = StreamBuilder()
                    .LiteralBlock(start)
                    .RunBlock(1, MatchSymbol(20), 5, {3})
                    .RunBlock(1, MatchSymbol(100), 12, {2047})
                    .Bytes();
  auto want = start;
  AppendCopy(want, 20, 20);
  AppendCopy(want, 4096, 100);
  ExpectDecoded(DecodeStream(stream, 4226), want);
}

TEST(DecoderStreamTest, BlockCountOfZeroStandsFor65536Symbols) {
  auto stream = StreamBuilder().RunBlock(0, 'a').RunBlock(1, 'b').Bytes();
  std::vector<std::uint8_t> want(65536, 'a');
  want.push_back('b');
  ExpectDecoded(DecodeStream(stream, 65537), want);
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

TEST(DecoderStreamTest, NothingDecodedForASizeOfZero) {
  auto stream = StreamBuilder().RunBlock(1, 'z').Bytes();
  const DecodeRun run = DecodeStream(stream, 0);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.decoded[0], samples::kUntouched);
}

// The last match is copied whole: the bytes past the decoded size are in
// the image too, and a page they start gets its mark.
TEST(DecoderStreamTest, LastMatchIsCopiedWhole) {
  struct Case {
    std::size_t literals;
    std::uint32_t decodedSize;
    std::string marks;
  };
  const Case cases[] = {{1, 10, "."}, {4090, 4096, ".."}};
  for (const Case& c : cases) {
    const auto start = Pattern(c.literals);
    auto stream = StreamBuilder()
                      .LiteralBlock(start)
                      .RunBlock(1, MatchSymbol(256), 0)
                      .Bytes();
    auto want = start;
    AppendCopy(want, 1, 256);
    const DecodeRun run = DecodeStream(stream, c.decodedSize);
    ExpectDecoded(run, want);
    EXPECT_EQ(run.err, c.marks);
  }
}

}  // namespace
}  // namespace burnlet
