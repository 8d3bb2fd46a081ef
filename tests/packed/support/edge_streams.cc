// The edge-case streams: one-symbol trees, the length tree's zero run, long
// distance-tree lists, a block count of 0, the longest match at the shortest
// distance, the window wrapping, and a last match that runs past the end.
#include "edge_streams.h"

#include <initializer_list>

#include "stream_builder.h"

namespace burnlet::samples {
namespace {

constexpr unsigned kMatch3 = 256;  // symbol of a match of length 3
constexpr unsigned MatchSymbol(unsigned length) { return length + 253; }

std::vector<std::uint8_t> Bytes(std::initializer_list<char> chars) {
  return {chars.begin(), chars.end()};
}

// Three 'A' literals, then three matches of length 3 whose distance symbol
// is fixed (3: values 4..7) and whose 2 extra bits still follow.
EdgeStream OneSymbolTrees() {
  const auto start = Bytes({'a', 'b', 'c', 'd', 'e'});
  auto want = start;
  want.insert(want.end(), 3, 'A');
  AppendCopy(want, 5, 3);
  AppendCopy(want, 8, 3);
  AppendCopy(want, 6, 3);
  return {"one-symbol trees take no code bits",
          StreamBuilder()
              .LiteralBlock(start)
              .RunBlock(3, 'A')
              .RunBlock(3, kMatch3, 3, {0, 3, 1})
              .Bytes(),
          17, want};
}

// A length-tree list with the literal/length code in its one-symbol form:
// the list is read and built, and only its length in bits matters. A list
// read wrongly throws the bits that follow out of step.
EdgeStream LengthTreeList(const char* name,
                          std::initializer_list<unsigned> list) {
  return {name,
          StreamBuilder()
              .BlockCount(3)
              .SmallTree(list, 5, true)
              .SingleSymbolTree('Z')
              .SingleDistanceTree(0)
              .BlockCount(1)
              .SingleLengthTree(0)
              .SingleSymbolTree('!')
              .SingleDistanceTree(0)
              .Bytes(),
          4, Bytes({'Z', 'Z', 'Z', '!'})};
}

// Count 4, a run of 3 zeros after the third length: no fourth length.
EdgeStream LengthTreeRunPastCount() {
  return {"length-tree zero run past the count",
          StreamBuilder()
              .BlockCount(1)
              .Bits(4, 5)
              .SmallLength(1)
              .SmallLength(1)
              .SmallLength(0)
              .Bits(3, 2)
              .SingleSymbolTree('Z')
              .SingleDistanceTree(0)
              .Bytes(),
          1, Bytes({'Z'})};
}

// A literal/length code of the sixteen bytes 'a'..'p', four bits each, sent
// through a length tree whose symbols 2 (a run of 20 + 9 bits zero lengths)
// and 6 (length 4) have one-bit codes; entries 3, 4 and 5 of the length
// tree are sent as its zero run.
EdgeStream LengthTreeZeroRunSkipsEntries() {
  StreamBuilder b;
  b.BlockCount(4).SmallTree({0, 0, 1, 0, 0, 0, 1}, 5, true);
  b.Bits('a' + 16, 9);             // entries up to 'p'
  b.Bits(0, 1).Bits('a' - 20, 9);  // 97 zero lengths
  for (int k = 0; k < 16; ++k) b.Bits(1, 1);
  b.SingleDistanceTree(0);
  for (char c : {'p', 'a', 'k', 'e'}) b.Bits(static_cast<unsigned>(c - 'a'), 4);
  return {"length-tree zero run skips entries", b.Bytes(), 4,
          Bytes({'p', 'a', 'k', 'e'})};
}

// Distance values 0 and 1 with one-bit codes, the list sent with count
// entries; only the first 13 make the tree.
EdgeStream DistanceTreeList(const char* name,
                            std::initializer_list<unsigned> list) {
  StreamBuilder b;
  b.LiteralBlock(Bytes({'u', 'v'}));
  b.BlockCount(3).SingleLengthTree(0).SingleSymbolTree(kMatch3);
  b.SmallTree(list, 4, false);
  b.Bits(0b101, 3);  // distances 2, 1, 2
  auto want = Bytes({'u', 'v'});
  AppendCopy(want, 2, 3);
  AppendCopy(want, 1, 3);
  AppendCopy(want, 2, 3);
  return {name, b.Bytes(), 11, want};
}

EdgeStream BlockCountOfZero() {
  std::vector<std::uint8_t> want(65536, 'a');
  want.push_back('b');
  return {"block count 0 stands for 65536 symbols",
          StreamBuilder().RunBlock(0, 'a').RunBlock(1, 'b').Bytes(), 65537,
          want};
}

EdgeStream LongestMatchAtDistanceOne() {
  auto want = Bytes({'P'});
  want.insert(want.end(), 257, 'Q');
  return {"match of 256 at distance 1",
          StreamBuilder()
              .LiteralBlock(Bytes({'P', 'Q'}))
              .RunBlock(1, MatchSymbol(256), 0)
              .Bytes(),
          258, want};
}

// 4106 bytes put the window at position 10: a match from 20 back starts at
// window position 4086 and wraps to 0. Then a match from the full 4096
// bytes back (value 4095: symbol 12 and 11 extra bits).
EdgeStream WindowWraps() {
  const auto start = Pattern(4106);
  auto want = start;
  AppendCopy(want, 20, 20);
  AppendCopy(want, 4096, 100);
  return {"window wraps",
          StreamBuilder()
              .LiteralBlock(start)
              .RunBlock(1, MatchSymbol(20), 5, {3})
              .RunBlock(1, MatchSymbol(100), 12, {2047})
              .Bytes(),
          4226, want};
}

// A last match that starts before the decoded size ends and is copied whole.
EdgeStream LastMatchRunsOver(const char* name, std::size_t literals,
                             std::uint32_t decodedSize) {
  const auto start = Pattern(literals);
  auto want = start;
  AppendCopy(want, 1, 256);
  return {name,
          StreamBuilder()
              .LiteralBlock(start)
              .RunBlock(1, MatchSymbol(256), 0)
              .Bytes(),
          decodedSize, want};
}

}  // namespace

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t k = 0; k < size; ++k) {
    bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
  }
  return bytes;
}

std::vector<EdgeStream> EdgeStreams() {
  return {
      OneSymbolTrees(),
      LengthTreeList("length tree of 2: no zero-run field", {1, 1}),
      LengthTreeList("length tree of 3: a zero-run field all the same",
                     {1, 1, 0}),
      LengthTreeList("length tree ended by a run of 2", {1, 1, 0, 0, 0}),
      LengthTreeList("length tree ended by a run of 2 after a zero",
                     {1, 0, 1, 0, 0}),
      LengthTreeList("length tree ended by a run of 3", {1, 1, 0, 0, 0, 0}),
      LengthTreeRunPastCount(),
      LengthTreeZeroRunSkipsEntries(),
      DistanceTreeList("distance tree of 13",
                       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      DistanceTreeList("distance tree of 14",
                       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}),
      DistanceTreeList("distance tree of 15",
                       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3}),
      BlockCountOfZero(),
      LongestMatchAtDistanceOne(),
      WindowWraps(),
      LastMatchRunsOver("last match runs over", 1, 10),
      LastMatchRunsOver("last match runs over into a new page", 4090, 4096),
  };
}

}  // namespace burnlet::samples
