// Finds the longest earlier match for each position of the input, within
// the stream's 4096-byte window, through hash chains over 3-byte prefixes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace burnlet::pack {

inline constexpr std::size_t kWindowSize = 4096;
inline constexpr unsigned kMinMatch = 3;
inline constexpr unsigned kMaxMatch = 256;

struct Match {
  unsigned length = 0;    // 0 when there is none of at least kMinMatch
  unsigned distance = 0;  // 1..kWindowSize bytes back
};

class MatchFinder {
 public:
  // searchDepth: how many chain links are followed per position at most.
  MatchFinder(std::span<const std::uint8_t> input, unsigned searchDepth);

  // The longest match at pos (the nearest of equal length). Positions must
  // be visited in order, each exactly once: Find, then Insert.
  Match Find(std::size_t pos) const;
  void Insert(std::size_t pos);

 private:
  static constexpr unsigned kHashBits = 15;
  std::uint32_t Hash(std::size_t pos) const;

  std::span<const std::uint8_t> input_;
  unsigned searchDepth_;
  std::vector<std::int64_t> head_;  // latest position per hash, or -1
  std::vector<std::int64_t> prev_;  // earlier position, by pos % window
};

}  // namespace burnlet::pack
