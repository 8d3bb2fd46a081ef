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
  // be visited in order, each exactly once: Find (or FindAll), then Insert.
  Match Find(std::size_t pos) const;
  // Every match at pos that is longer than all nearer ones, nearest first:
  // for any length up to the longest, the first entry at least that long is
  // the nearest match of that length.
  void FindAll(std::size_t pos, std::vector<Match>& matches) const;
  void Insert(std::size_t pos);

 private:
  static constexpr unsigned kHashBits = 15;
  std::uint32_t Hash(std::size_t pos) const;
  // Walks the chain at pos, calling found(match) for each longer match.
  template <typename Found>
  void Walk(std::size_t pos, Found found) const;

  std::span<const std::uint8_t> input_;
  unsigned searchDepth_;
  std::vector<std::int64_t> head_;  // latest position per hash, or -1
  std::vector<std::int64_t> prev_;  // earlier position, by pos % window
};

}  // namespace burnlet::pack
