// Hand-built streams for the edge cases of the stream format, each with the
// bytes it decodes to. The decoder's own tests and the cross-check against
// an independent decoder share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace burnlet::samples {

struct EdgeStream {
  std::string name;
  std::vector<std::uint8_t> stream;
  std::uint32_t decodedSize;
  // What the decode writes: the decoded size, and with a last match that
  // runs over it, the bytes past it too.
  std::vector<std::uint8_t> expected;
};

std::vector<EdgeStream> EdgeStreams();

// Bytes with no short repeats, for literal runs.
std::vector<std::uint8_t> Pattern(std::size_t size);

}  // namespace burnlet::samples
